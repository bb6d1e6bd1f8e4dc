#include "app/screen_guard.h"

#include <string>

#include "app/app_state.h"
#include "display/cell_screen.h"

namespace {

// Where the cell screen's cursor goes for one byte, the bottom row not yet taken into account.
struct Cursor {
    int row, col;
};

constexpr char Backspace = 8, Tab = 9, LineFeed = 10, CarriageReturn = 13, Bell = 7;

void advance(Cursor& at) {
    if (++at.col > ScreenCols) at = {at.row + 1, 1};
}

// Appends `byte` (a tab as its blanks) to `out` while the cursor stays on the screen; false
// at the first byte that would leave it downwards.
bool takeByte(char byte, Cursor& at, std::string& out) {
    if (at.row > ScreenRows) return false;
    switch (byte) {
        case Bell: break;
        case Backspace: if (at.col > 1) --at.col; break;
        case CarriageReturn: at.col = 1; break;
        case LineFeed:
            if (at.row == ScreenRows) return false;
            at = {at.row + 1, 1};
            break;
        case Tab: {
            int blanks = 8 - (at.col - 1) % 8;
            for (int i = 0; i < blanks; ++i) {
                if (at.row > ScreenRows) return false;
                out += ' ';
                advance(at);
            }
            return true;
        }
        default: advance(at); break;
    }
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
    Cursor at{cursorRow(), cursorCol()};
    std::string fits;
    bool whole = true;
    for (char byte : text)
        if (!(whole = takeByte(byte, at, fits))) break;
    printText(fits);
    if (at.row > ScreenRows) locate(0, 0);   // the last cell was filled: no scroll owed
    lastCellFilled = at.row > ScreenRows;
    return whole;
}
