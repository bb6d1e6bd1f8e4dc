// The application's view of the open window's screen. Drawing takes the screen lock;
// locate, setColour, the cursor queries and the read-backs do not.
#include "display/cell_screen.h"
#include "display/display_state.h"
#include "display/platform.h"

namespace {
CellScreen* openScreen() {
    auto& screen = displayState().screen;
    return screen ? &*screen : nullptr;
}
}  // namespace

void setTextGrid(int cols, int rows) {
    ScreenLockGuard lock;
    if (CellScreen* s = openScreen()) s->setTextGrid(cols, rows);
}

void setColour(const std::optional<Colour>& foreground, const std::optional<Colour>& background) {
    if (CellScreen* s = openScreen()) s->setColour(foreground, background);
}

void locate(int row, int col) {
    if (CellScreen* s = openScreen()) s->locate(row, col);
}

void printText(std::string_view text, bool newline) {
    ScreenLockGuard lock;
    if (CellScreen* s = openScreen()) s->printText(text, newline);
}

void showCaretCell(int col, int row, int page) {
    ScreenLockGuard lock;
    DisplayState& d = displayState();
    d.caret = {col, row, page};
    ++d.caretDraws;
    // The caret's row goes to the window again, so the window layer hears of it at once.
    if (d.caretWatched && d.screen) d.screen->markCellRowChanged(row);
}

void showScreen() {
    ScreenLockGuard lock;
    showDrawnRows();
}

void printNumber(double value, bool newline) {
    ScreenLockGuard lock;
    if (CellScreen* s = openScreen()) s->printNumber(value, newline);
}

int cursorRow() {
    CellScreen* s = openScreen();
    return s ? s->cursorRow() : 0;
}

int cursorCol() {
    CellScreen* s = openScreen();
    return s ? s->cursorCol() : 0;
}

int cellChar(int col, int row) {
    CellScreen* s = openScreen();
    return s ? s->cellChar(col, row) : 0;
}

Colour cellColour(int col, int row) {
    CellScreen* s = openScreen();
    return s ? s->cellColour(col, row) : 0;
}
