#include "app/selection.h"

#include <optional>

namespace {

// Keeps the cell's own background unless it is an old caret, which goes back to paper. This
// runs after the mark of the previous caret cell, so a cell whose caret colours were printed
// over by the key (a typed cell) keeps the paper it was typed on.
void keepBackground(int col, int row) {
    Colour background = cellColour(col, row);
    if (background != TextColour) setColour(std::nullopt, background);
}

bool isPrevCaret(const AppState& s, int col, int row) {
    return col == s.prevCaretCol && row == s.prevCaretRow;
}

void redrawCell(const AppState& s, int col, int row) {
    locate(row, col);
    if (row == 1) setColour(StatusColour, std::nullopt);
    if (s.shiftHeld && isPrevCaret(s, col, row)) setColour(std::nullopt, ShiftMarkColour);
    if (s.shiftHeld) keepBackground(col, row);
    if (s.ctrlHeld && isPrevCaret(s, col, row)) setColour(std::nullopt, CtrlMarkColour);
    if (s.ctrlHeld) keepBackground(col, row);
    printText(std::string(1, static_cast<char>(cellChar(col, row))));
    setColour(std::nullopt, PaperColour);
}

}  // namespace

// Rows 15 up to 1, each left to right. Without Shift or Ctrl every background ends as paper.
void redrawPage(AppState& s) {
    for (int row = PageLastRow; row >= 1; --row)
        for (int col = 1; col <= ScreenCols; ++col) redrawCell(s, col, row);
}
