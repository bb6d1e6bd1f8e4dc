// Placeholder: the cell screen lands with its own change.
#include "display/cell_screen.h"

CellScreen::CellScreen(int width, int height)
    : width_(width), height_(height), cols_(width / 8), rows_(height / 8), glyphHeight_(8),
      pixels_(static_cast<std::size_t>(width) * height, 0xFF000000),
      records_(static_cast<std::size_t>(cols_) * rows_, CellRecord{32, 0xFFFFFFFF, 0xFF000000}),
      changedRows_(height, 1) {}
void CellScreen::setTextGrid(int, int) {}
void CellScreen::setColour(std::optional<Colour>, std::optional<Colour>) {}
void CellScreen::locate(int, int) {}
void CellScreen::printText(std::string_view, bool) {}
void CellScreen::printNumber(double, bool) {}
int CellScreen::cursorRow() const { return row_; }
int CellScreen::cursorCol() const { return col_; }
int CellScreen::cellChar(int, int) const { return 0; }
Colour CellScreen::cellColour(int, int) const { return 0; }
bool CellScreen::takeChangedBand(int&, int&) { return false; }
void CellScreen::markAllChanged() {}
