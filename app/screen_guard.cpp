#include "app/screen_guard.h"

#include <string>

#include "app/app_state.h"
#include "display/cell_screen.h"

namespace {

// Appends `byte` (a tab as its blanks) to `out` while the cursor stays on the screen; false
// at the first byte that would leave it downwards. Only a glyph may fill the bottom-right
// cell and so step past the bottom row: a control never moves the cursor there.
bool takeByte(char byte, TextCursor& at, std::string& out) {
    if (at.row > ScreenRows) return false;
    const auto code = static_cast<std::uint8_t>(byte);
    if (code == PrintTab) {
        for (int i = tabBlanks(at.col); i > 0; --i) {
            if (at.row > ScreenRows) return false;
            out += ' ';
            at = cursorAfterByte(at, ' ', ScreenCols);
        }
        return true;
    }
    const TextCursor next = cursorAfterByte(at, code, ScreenCols);
    if (isPrintControl(code) && next.row > ScreenRows) return false;
    at = next;
    out += byte;
    return true;
}

// Set when a print filled the bottom-right cell; the cursor then stays on that cell, and only
// a locate moves it away. Until then the rest of the row is full and nothing more prints.
bool lastCellFilled = false;

bool stillFilled() {
    return lastCellFilled && cursorRow() == ScreenRows && cursorCol() == ScreenCols;
}

}  // namespace

bool printWithinScreen(std::string_view text) {
    locate(0, 0);   // cancels an owed scroll, moves nothing
    if ((lastCellFilled = stillFilled())) return text.empty();
    TextCursor at{cursorRow(), cursorCol()};
    std::string fits;
    bool whole = true;
    for (char byte : text)
        if (!(whole = takeByte(byte, at, fits))) break;
    printText(fits);
    if (at.row > ScreenRows) locate(0, 0);   // the last cell was filled: no scroll owed
    lastCellFilled = at.row > ScreenRows;
    return whole;
}
