// The character-cell screen: the text layer of the window and the only store of the page text.
//
// CellScreen is plain portable state: the surface pixels, one CellRecord per cell, the current
// colours, the text cursor, an owed scroll and the changed-row marks. It takes no lock of its
// own. The free functions below are what the application calls: they act on the screen of the
// open window and take the screen lock around every drawing operation (a clear, a print with
// all its scrolls), so a refresh shows either none or all of one print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "records/note_facts.h"

// 0xAARRGGBB; the top byte travels with the colour but is never shown.
using Colour = std::uint32_t;

struct CellRecord {
    std::uint8_t code;    // code page 437 character last printed into the cell
    Colour foreground;    // foreground in force when the cell was last written
    Colour background;    // background in force when the cell was last written
};

class CellScreen {
public:
    // The fresh screen of a new window: width/8 x height/8 cells of 8 x 8 pixels (a height
    // whose glyphs are not carried, so a print shows blanks until the grid is set), white on
    // black, every pixel 0xFF000000, cursor at (1, 1), no scroll owed, all rows changed.
    CellScreen(int width, int height);

    void setTextGrid(int cols, int rows);
    void setColour(const std::optional<Colour>& foreground, const std::optional<Colour>& background);
    void locate(int row, int col);
    void printText(std::string_view text, bool newline);
    void printNumber(double value, bool newline);

    int cursorRow() const;
    int cursorCol() const;
    int cellChar(int col, int row) const;      // 0 outside the grid
    Colour cellColour(int col, int row) const; // background; 0 outside the grid
    // The record's foreground, for tests and the script runner; 0 outside the grid.
    Colour cellForeground(int col, int row) const {
        const CellRecord* record = recordIn(col, row);
        return record ? record->foreground : 0;
    }

    // For the display refresh (window thread, under the screen lock).
    int width() const { return width_; }
    int height() const { return height_; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    // The band of pixel rows changed since the last call; false when none. Clears the marks.
    // A cell drawn again as it already looked changes no pixel and marks no row, so the
    // redraw after every key and the status row of every pass cost no transfer of their own.
    bool takeChangedBand(int& firstRow, int& lastRow);
    bool hasChangedRows() const { return anyChanged_; }
    void markAllChanged();
    // Marks the pixel rows of cell row `row` changed (nothing outside the grid).
    void markCellRowChanged(int row);

    // Sounds the control code 7; returns when the tone ends. Unset: silent.
    void (*beep)() = nullptr;

private:
    // Printable bytes gathered between controls; written when a control moves the cursor,
    // when it is full, and at the end of a print.
    struct PendingRun {
        static constexpr int limit = 1024;
        std::uint8_t bytes[limit];
        int length = 0;
    };

    void printOne(std::string_view bytes);
    void finishPrint(PendingRun& run);
    void scrollIfBelowGrid();
    void addToRun(PendingRun& run, std::uint8_t code);
    void addTab(PendingRun& run);
    void moveByControl(std::uint8_t code);
    void writeRun(PendingRun& run);
    void drawPiece(const std::uint8_t* bytes, int length);
    void drawCell(int colIndex, int rowIndex, std::uint8_t code);
    void paintBottomLine(int colIndex, int rowIndex);
    void scrollUp(int n);
    void clear();
    void markRows(int first, int count);
    std::uint32_t* pixelAt(int x, int y) { return &pixels_[std::size_t(y) * width_ + x]; }
    CellRecord& recordAt(int colIndex, int rowIndex) {
        return records_[std::size_t(rowIndex) * cols_ + colIndex];
    }
    // The record of the cell at 1-based (col, row); null outside the grid.
    const CellRecord* recordIn(int col, int row) const {
        if (col < 1 || col > cols_ || row < 1 || row > rows_) return nullptr;
        return &records_[std::size_t(row - 1) * cols_ + (col - 1)];
    }

    int width_, height_;                    // surface size in pixels
    int cols_, rows_, glyphHeight_;         // grid in cells; cell height in pixel rows
    const std::uint8_t* glyphs_ = nullptr;  // glyphHeight_ rows per code; null: blank glyphs
    std::vector<std::uint32_t> pixels_;     // width_ x height_, row by row from the top
    std::vector<CellRecord> records_;       // cols_ x rows_, row by row from the top left
    std::vector<std::uint8_t> changedRows_; // one flag per pixel row, set until refreshed
    bool anyChanged_ = true;                // some flag of changedRows_ is set
    Colour foreground_ = 0xFFFFFFFF, background_ = 0xFF000000;
    int row_ = 1, col_ = 1;                 // may stand below the bottom row only mid-print
    bool scrollPending_ = false;            // a print ended just past the bottom-right cell
};

// ---- How a print moves the cursor: the rules CellScreen prints by, for code that must know
// where a print would go before it prints. Rows may run past the bottom row; no scroll is
// taken into account.

// The control codes of a print; every other byte shows its glyph.
enum PrintControl : std::uint8_t {
    PrintBell = BellByte,             // beeps; the cursor stays
    PrintBackspace = BackspaceByte,   // one column left, never past column 1
    PrintTab = TabByte,               // blanks up to the next column 8k + 1
    PrintLineFeed = LineFeedByte,     // column 1 of the next row
    PrintReturn = ReturnByte,         // column 1 of the same row
};

struct TextCursor {
    int row, col;
};

// The blanks a tab adds when its first blank stands at column `col`: 1 to 8.
constexpr int tabBlanks(int col) { return 8 - (col - 1) % 8; }

// Where one byte other than a tab leaves the cursor on a grid `cols` wide: a glyph moves it
// one cell on, past the last column to column 1 of the next row; a control as listed above.
constexpr TextCursor cursorAfterByte(TextCursor at, std::uint8_t code, int cols) {
    switch (code) {
        case PrintBell: return at;
        case PrintBackspace: return {at.row, at.col > 1 ? at.col - 1 : 1};
        case PrintReturn: return {at.row, 1};
        case PrintLineFeed: return {at.row + 1, 1};
        default: return at.col < cols ? TextCursor{at.row, at.col + 1} : TextCursor{at.row + 1, 1};
    }
}

constexpr bool isPrintControl(std::uint8_t code) {
    return code == PrintBell || code == PrintBackspace || code == PrintTab ||
           code == PrintLineFeed || code == PrintReturn;
}

// The glyphs: 256 x 16 rows, top row first, bit 7 the leftmost pixel.
extern const std::uint8_t vgaFont8x16[4096];

// ---- The screen of the open window, as the application sees it (application thread only).
// Without a window they do nothing and read back 0.
void setTextGrid(int cols, int rows);
void setColour(const std::optional<Colour>& foreground, const std::optional<Colour>& background);
void locate(int row, int col);
void printText(std::string_view text, bool newline = false);
void printNumber(double value, bool newline = false);
int cursorRow();
int cursorCol();
int cellChar(int col, int row);
// The cell's background colour (the paper, a mark's colour, or TextColour under the cursor).
Colour cellColour(int col, int row);
// What was drawn so far shows now, not at the next pause: for drawing that work follows
// before the program next pauses.
void showScreen();
