#include "app/status_row.h"

#include <optional>
#include <string>

namespace {

constexpr int StatusRow = 1;
constexpr int MarkCols[] = {2, 27};   // the on-top marks
constexpr int CounterCol = 13;        // a blank, the page number's digits, a blank
constexpr int SaveMarkCol = 1;        // `!` while the page on the screen is not in the file
// The blanks over a hidden counter, from column 13. The counter is printNumber's blank, the
// digits and a trailing blank, so six blanks wipe a page number of up to five digits. Home
// blanks five at once (up to four digits); the pass's six follow in the same pass.
constexpr int PassBlanks = 6;
constexpr int HomeBlanks = 5;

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

// The counter at column 13: printNumber's blank, the digits, a blank. Row 1 prints end with a
// line end, which moves the text cursor to row 2 and changes no cell.
void printCounter(const AppState& s) {
    locate(StatusRow, CounterCol);
    printNumber(double(pageOfRecord(s.pageRecord)));
    printText(" ", true);
}

void blankCounter(int width) {
    locate(StatusRow, CounterCol);
    printText(std::string(width, ' '), true);
}

// The `!` in the page's colours, where nothing else is drawn; its blank only where it was.
void drawSaveMark(AppState& s) {
    if (!s.file.unsaved && !s.saveMarkShown) return;
    s.saveMarkShown = s.file.unsaved;
    setColour(TextColour, PaperColour);
    locate(StatusRow, SaveMarkCol);
    printText(s.saveMarkShown ? "!" : " ", true);
}

}  // namespace

void drawStatusRow(AppState& s) {
    drawSaveMark(s);
    if (s.topMode == TopModeOnTop) {
        setColour(StatusColour, std::nullopt);
        for (int col : MarkCols) {
            locate(StatusRow, col);
            printText("*", true);
        }
        setColour(TextColour, std::nullopt);
    }
    if (s.counterShown == 1) {
        setColour(StatusColour, std::nullopt);
        printCounter(s);
        setColour(TextColour, std::nullopt);
    } else {
        blankCounter(PassBlanks);
    }
}

// The colours in force here are the page's; the pass's status row redraw recolours it.
void toggleCounter(AppState& s) {
    s.counterShown = 1 - s.counterShown;
    if (s.counterShown == 1) printCounter(s);
    else blankCounter(HomeBlanks);
}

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
