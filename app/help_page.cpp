#include "app/help_page.h"

#include "display/cell_screen.h"

namespace {

// The help page, rows 2 to 15 from column 1, in code page 437: 0x89 is e with diaeresis, and
// the caret starts on the 0xFF before "Esc". Each line's text proper fills columns 3 to 26.
const std::string HelpLines[] = {
    "  Vintu v1.06 Notitieblok.",
    "  Ga met Page Down/Up naar",
    "  de volgende/vorige blad-",
    "  zijde. Home is de teller",
    "  aan/uit. Ook selecteren,",
    "  kopi\x89ren en plakken kan.",
    "  Heb je XP of een Classic",
    "  Shell Startmenu, zet dan",
    "  vintu.exe direct d'r in.",
    "  F3 is Altijd vooraan, en",
    "  F2 niet, werkt ook met R",
    "  muiskey. F12 is herstel.",
    ("  Programma afsluiten:\xFF" "Esc"),   // split: E would continue the hex escape
    "  of de middelste muiskey.",
};
constexpr int HelpCaretCol = 23, HelpCaretRow = 14;

}  // namespace

void printHelpPage(AppState& s) {
    locate(PageFirstRow, 1);
    s.caretCol = HelpCaretCol;
    s.caretRow = HelpCaretRow;
    for (const std::string& line : HelpLines) printText(line, true);
}

std::string helpPageText() {
    std::string text;
    for (const std::string& line : HelpLines) text += line.substr(PageFirstCol - 1);
    return text;
}
