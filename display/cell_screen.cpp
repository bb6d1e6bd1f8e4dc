// The character-cell screen. Records are the truth for read-back; pixels follow them, except
// for a cell last written by a lone code 255, which only gains a line along its bottom.
#include "display/cell_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr int cellWidth = CellWidth;
constexpr std::uint8_t blank = 32;
constexpr std::uint8_t loneCode = 255;   // drawn alone, it paints only the bottom pixel row


// The glyph rows for a cell height; only the 8x16 set is carried, the others draw blanks
// (they serve only grids the application clears and never prints into).
const std::uint8_t* glyphsFor(int cellHeight) {
    return cellHeight == CellHeight ? vgaFont8x16 : nullptr;
}

// The rows of a glyph in a set that is not carried.
constexpr std::uint8_t blankGlyph[16] = {};

// For every half of a glyph row's byte, its 4 pixels as masks (all ones where the bit is set,
// the high bit the leftmost), two pixels to a 64-bit word: a row is then drawn and compared
// with a few wide operations instead of a bit test a pixel.
using NibbleMasks = std::array<std::array<std::uint64_t, 2>, 16>;
constexpr NibbleMasks nibbleMasks = [] {
    NibbleMasks masks{};
    for (unsigned bits = 0; bits < 16; ++bits) {
        std::array<std::uint32_t, 4> pixels{};
        for (unsigned x = 0; x < 4; ++x) pixels[x] = 0u - ((bits >> (3 - x)) & 1u);
        masks[bits] = std::bit_cast<std::array<std::uint64_t, 2>>(pixels);
    }
    return masks;
}();

// A colour in both pixels of a 64-bit word.
constexpr std::uint64_t twice(Colour colour) { return colour * std::uint64_t{0x100000001}; }

bool acceptedCell(int w, int h) { return w == cellWidth && (h == 8 || h == 14 || h == 16); }

}  // namespace

CellScreen::CellScreen(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), cols_(width_ / cellWidth),
      rows_(height_ / 8), glyphHeight_(8), glyphs_(glyphsFor(8)),
      pixels_(std::size_t(width_) * height_, 0xFF000000),
      records_(std::size_t(cols_) * rows_, CellRecord{blank, 0xFFFFFFFF, 0xFF000000}),
      changedRows_(height_, 1) {}

// ---- Grid and colours

void CellScreen::setTextGrid(int cols, int rows) {
    if (cols <= 0 && rows <= 0) return;
    const int newCols = cols > 0 ? cols : cols_;
    const int newRows = rows > 0 ? rows : rows_;
    if (newCols > 0 && newRows > 0 && acceptedCell(width_ / newCols, height_ / newRows)) {
        cols_ = newCols;
        rows_ = newRows;
        glyphHeight_ = height_ / newRows;
        glyphs_ = glyphsFor(glyphHeight_);
        records_.assign(std::size_t(cols_) * rows_, CellRecord{});
        clear();
    }
    row_ = col_ = 1;
    scrollPending_ = false;
}

void CellScreen::setColour(const std::optional<Colour>& foreground, const std::optional<Colour>& background) {
    if (foreground) foreground_ = *foreground;
    if (background) background_ = *background;
}

void CellScreen::clear() {
    std::fill(pixels_.begin(), pixels_.end(), background_);
    std::fill(records_.begin(), records_.end(), CellRecord{blank, foreground_, background_});
    row_ = col_ = 1;
    scrollPending_ = false;
    markAllChanged();
}

// ---- Cursor

void CellScreen::locate(int row, int col) {
    scrollPending_ = false;
    const bool rowOk = row == 0 || (row >= 1 && row <= rows_);
    const bool colOk = col == 0 || (col >= 1 && col <= cols_);
    if (!rowOk || !colOk) return;
    if (row != 0) row_ = row;
    if (col != 0) col_ = col;
}

int CellScreen::cursorRow() const { return row_; }
int CellScreen::cursorCol() const { return col_; }

// ---- Printing

void CellScreen::printText(std::string_view text, bool newline) {
    if (cols_ == 0 || rows_ == 0) return;
    if (!text.empty()) printOne(text);
    if (newline) printOne("\r\n");
}

void CellScreen::printNumber(double value, bool newline) {
    char text[40] = " ";
    const int length = std::snprintf(text + 1, sizeof text - 1, "%.16g", value);
    if (length <= 0) return;
    const std::string_view number(text + 1, std::size_t(length));
    printText(number.front() == '-' ? number : std::string_view(text, number.size() + 1), newline);
}

// One print: an owed scroll first, then the bytes, then the end-of-print rule.
void CellScreen::printOne(std::string_view bytes) {
    if (scrollPending_) {
        scrollPending_ = false;
        row_ = rows_ + 1;
        col_ = 1;
        scrollUp(1);
    }
    PendingRun run;
    for (const char ch : bytes) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (code == PrintBell) {
            if (beep) beep();
        } else if (code == PrintTab) {
            addTab(run);
        } else if (isPrintControl(code)) {
            writeRun(run);
            moveByControl(code);
            scrollIfBelowGrid();
        } else {
            addToRun(run, code);
        }
    }
    finishPrint(run);
}

// A print that ends just past the bottom-right cell owes its scroll to the next print, so the
// cursor stays on that cell until then.
void CellScreen::finishPrint(PendingRun& run) {
    writeRun(run);
    if (row_ == rows_ + 1 && col_ == 1) {
        scrollPending_ = true;
        row_ = rows_;
        col_ = cols_;
    }
}

// The one scroll rule: a cursor below the bottom row scrolls the grid up until it stands on
// the bottom row. It runs after every control and before every piece of a run, so only a run
// that ends past the bottom-right cell leaves the cursor below the grid.
void CellScreen::scrollIfBelowGrid() {
    if (row_ > rows_) scrollUp(row_ - rows_);
}

void CellScreen::addToRun(PendingRun& run, std::uint8_t code) {
    if (run.length == PendingRun::limit) writeRun(run);
    run.bytes[run.length++] = code;
}

// Blanks up to the next multiple-of-8 stop past the column where the first blank will stand.
void CellScreen::addTab(PendingRun& run) {
    const int blanks = tabBlanks((col_ - 1 + run.length) % cols_ + 1);
    for (int i = 0; i < blanks; ++i) addToRun(run, blank);
}

void CellScreen::moveByControl(std::uint8_t code) {
    const TextCursor moved = cursorAfterByte({row_, col_}, code, cols_);
    row_ = moved.row;
    col_ = moved.col;
}

// Writes the run piece by piece, one piece per grid row; the cursor passes a row end at once.
void CellScreen::writeRun(PendingRun& run) {
    const std::uint8_t* bytes = run.bytes;
    int left = run.length;
    while (left > 0) {
        const int piece = std::min(left, cols_ - col_ + 1);
        scrollIfBelowGrid();
        drawPiece(bytes, piece);
        col_ += piece;
        if (col_ > cols_) {
            col_ = 1;
            ++row_;
        }
        bytes += piece;
        left -= piece;
    }
    run.length = 0;
}

void CellScreen::drawPiece(const std::uint8_t* bytes, int length) {
    const int rowIndex = row_ - 1;
    if (length == 1 && bytes[0] == loneCode) {
        paintBottomLine(col_ - 1, rowIndex);
    } else {
        for (int i = 0; i < length; ++i) drawCell(col_ - 1 + i, rowIndex, bytes[i]);
    }
}

// A cell whose record already holds this code in these colours shows them (only a lone 255
// leaves its record ahead of its pixels), so the redraw after a key skips its unchanged cells
// at once. The sizes are read into locals, which no store into the surface can change; a row
// that already shows its pixels is left as it is.
void CellScreen::drawCell(int colIndex, int rowIndex, std::uint8_t code) {
    static_assert(cellWidth == 8, "a glyph row is one byte");
    const CellRecord& shown = recordAt(colIndex, rowIndex);
    if (code != loneCode && shown.code == code && shown.foreground == foreground_ &&
        shown.background == background_)
        return;
    const int height = glyphHeight_, stride = width_, top = rowIndex * height;
    std::uint32_t* pixel = pixelAt(colIndex * cellWidth, top);
    const std::uint8_t* glyph = glyphs_ ? glyphs_ + std::size_t(code) * height : blankGlyph;
    const std::uint64_t bg = twice(background_), flip = twice(background_ ^ foreground_);
    for (int y = 0; y < height; ++y, pixel += stride) {
        const auto& left = nibbleMasks[glyph[y] >> 4];
        const auto& right = nibbleMasks[glyph[y] & 15];
        const std::uint64_t set[4] = {left[0], left[1], right[0], right[1]};
        std::uint64_t span[4], shown[4];
        std::memcpy(shown, pixel, sizeof shown);
        std::uint64_t differs = 0;
        for (int i = 0; i < 4; ++i) {
            span[i] = bg ^ (flip & set[i]);
            differs |= span[i] ^ shown[i];
        }
        if (!differs) continue;
        std::memcpy(pixel, span, sizeof span);
        markRows(top + y, 1);
    }
    recordAt(colIndex, rowIndex) = CellRecord{code, foreground_, background_};
}

void CellScreen::paintBottomLine(int colIndex, int rowIndex) {
    const int bottom = (rowIndex + 1) * glyphHeight_ - 1;
    std::uint32_t* pixel = pixelAt(colIndex * cellWidth, bottom);
    if (std::count(pixel, pixel + cellWidth, foreground_) != cellWidth) markRows(bottom, 1);
    std::fill(pixel, pixel + cellWidth, foreground_);
    recordAt(colIndex, rowIndex) = CellRecord{loneCode, foreground_, background_};
}

// Moves the whole grid up by n rows (row 1 included) and fills the freed rows with blanks in
// the current colours; the cursor goes to the bottom row, keeping its column.
void CellScreen::scrollUp(int n) {
    const int kept = std::max(rows_ - n, 0);
    const auto rowPixels = std::size_t(glyphHeight_) * width_;
    const auto gridEnd = pixels_.begin() + std::ptrdiff_t(rows_ * rowPixels);
    const auto recordsEnd = records_.begin() + std::ptrdiff_t(std::size_t(rows_) * cols_);
    if (kept > 0) {
        std::copy(gridEnd - std::ptrdiff_t(kept * rowPixels), gridEnd, pixels_.begin());
        std::copy(recordsEnd - std::ptrdiff_t(std::size_t(kept) * cols_), recordsEnd,
                  records_.begin());
    }
    std::fill(pixels_.begin() + std::ptrdiff_t(kept * rowPixels), gridEnd, background_);
    std::fill(records_.begin() + std::ptrdiff_t(std::size_t(kept) * cols_), recordsEnd,
              CellRecord{blank, foreground_, background_});
    row_ = rows_;
    markRows(0, rows_ * glyphHeight_);
}

// ---- Read-back

int CellScreen::cellChar(int col, int row) const {
    const CellRecord* record = recordIn(col, row);
    return record ? record->code : 0;
}

Colour CellScreen::cellColour(int col, int row) const {
    const CellRecord* record = recordIn(col, row);
    return record ? record->background : 0;
}

// ---- Changed-row marks

void CellScreen::markRows(int first, int count) {
    std::fill_n(changedRows_.begin() + first, count, std::uint8_t{1});
    anyChanged_ = anyChanged_ || count > 0;
}

bool CellScreen::takeChangedBand(int& firstRow, int& lastRow) {
    const auto first = std::find(changedRows_.begin(), changedRows_.end(), 1);
    if (first == changedRows_.end()) {
        anyChanged_ = false;
        return false;
    }
    const auto last = std::find(changedRows_.rbegin(), changedRows_.rend(), 1).base();
    firstRow = int(first - changedRows_.begin());
    lastRow = int(last - changedRows_.begin()) - 1;
    std::fill(first, last, std::uint8_t{0});
    anyChanged_ = false;
    return true;
}

void CellScreen::markAllChanged() {
    std::fill(changedRows_.begin(), changedRows_.end(), 1);
    anyChanged_ = !changedRows_.empty();
}

void CellScreen::markCellRowChanged(int row) {
    if (row < 1 || row > rows_) return;
    markRows((row - 1) * glyphHeight_, glyphHeight_);
}
