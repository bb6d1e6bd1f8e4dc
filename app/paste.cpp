// A paste: the clipboard's text laid into the page by its own lines, never into a margin.
#include <string>
#include <string_view>

#include "app/selection.h"

namespace {

constexpr int PasteTabWidth = 8;   // tab stops at columns 3 + 8k, and the row's end

struct Spot {
    int col, row;
};

// A paste under way. `next` is where the next byte goes: column 27 after a byte on column 26,
// so that a line which exactly fills its row adds no blank row. Each row's part is gathered
// in `piece` and printed as one piece.
struct Layout {
    Spot next{};            // where the next byte of the text goes
    Spot start{};           // where the first byte went, or would have gone
    std::string piece;      // the bytes gathered for the row of `next`, not yet printed
    int pieceCol = 0;       // the column of the piece's first byte
    bool laidAny = false;   // some byte was laid
    Spot lastLaid{};        // the cell of the last byte laid
};

void printPiece(Layout& p) {
    if (p.piece.empty()) return;
    locate(p.next.row, p.pieceCol);
    printText(p.piece);
    p.piece.clear();
}

void nextRow(Layout& p) {
    printPiece(p);
    p.next = {PageFirstCol, p.next.row + 1};
}

bool belowPage(const Layout& p) { return p.next.row > PageLastRow; }

void layByte(Layout& p, char byte) {
    if (p.next.col > PageLastCol) nextRow(p);
    if (belowPage(p)) return;
    if (p.piece.empty()) p.pieceCol = p.next.col;
    p.piece += byte;
    p.lastLaid = p.next;
    p.laidAny = true;
    ++p.next.col;
}

// Blanks up to the next tab stop; at a full row's end they go to the next row.
void layTab(Layout& p) {
    if (p.next.col > PageLastCol) nextRow(p);
    int blanks = PasteTabWidth - (p.next.col - PageFirstCol) % PasteTabWidth;
    for (int i = 0; i < blanks; ++i) layByte(p, ' ');
}

// Lays the text until it is laid or the next byte would go below the page.
void layText(Layout& p, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && !belowPage(p); ++i) {
        const auto code = static_cast<std::uint8_t>(text[i]);
        if (code == PrintReturn || code == PrintLineFeed) {
            if (code == PrintReturn && i + 1 < text.size() && text[i + 1] == PrintLineFeed) ++i;
            nextRow(p);
        } else if (code == PrintTab) {
            layTab(p);
        } else if (code != PrintBell && code != PrintBackspace) {
            layByte(p, text[i]);
        }
    }
    printPiece(p);
}

// Where the next byte would have gone; where that is below the page, the cell after the last
// byte laid (the starting cell when none was), column 3 of the last row past column 26.
Spot caretAfter(const Layout& p) {
    Spot next = p.next;
    if (next.col > PageLastCol) next = {PageFirstCol, next.row + 1};
    if (next.row <= PageLastRow) return next;
    Spot after = p.laidAny ? Spot{p.lastLaid.col + 1, p.lastLaid.row} : p.start;
    if (after.col > PageLastCol) return {PageFirstCol, PageLastRow};
    return after;
}

}  // namespace

// The text starts at the caret (at column 3 of row 2 when the caret stands in the status row);
// every line end goes on at column 3 of the next row. An empty text changes nothing.
void pasteText(AppState& s) {
    s.copyText = clipboardText();
    if (s.copyText.empty()) return;
    Spot start{s.caretCol, s.caretRow};
    if (start.row < PageFirstRow) start = {PageFirstCol, PageFirstRow};
    Layout layout;
    layout.next = layout.start = start;
    layText(layout, s.copyText);
    Spot caret = caretAfter(layout);
    s.caretCol = caret.col;
    s.caretRow = caret.row;
}
