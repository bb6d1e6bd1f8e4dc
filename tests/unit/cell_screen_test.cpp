// The cell screen on its own: what a print stores, where the cursor goes, what scrolls, what
// the pixels show and which pixel rows the refresh is told about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/cell_screen.h"

namespace {

// Ink is always passed as the foreground and Paper as the background. cellColour answers with the
// background, so checks on it compare with Paper.
constexpr Colour Ink = 0x220099;     // the note's writing colour
constexpr Colour Paper = 0xDDDD88;   // the note's paper colour
constexpr int Cols = 28, Rows = 16;

// A 28 x 16 screen of the note's window, cleared to blanks in ink on paper.
struct Page {
    // 28 columns of 8 pixels make 224 and 16 rows of 16 make 256, so the grid covers the surface
    // exactly and no pixel lies outside a cell.
    CellScreen s{224, 256};
    Page() {
        // The colours go first because setting the grid clears the surface in the current
        // background; the other way round the page would start in the default black.
        s.setColour(Ink, Paper);
        s.setTextGrid(Cols, Rows);
    }
    // Every cell of the grid holds `code`; the cursor is then placed at (row, col).
    void fill(char code, int row = 1, int col = 1) {
        // Filling row 16 to its last cell leaves a scroll owed. The closing locate cancels it, so
        // the next print starts on an unmoved page even when the target is (16, 28).
        for (int r = 1; r <= Rows; ++r) {
            s.locate(r, 1);
            s.printText(std::string(Cols, code), false);
        }
        s.locate(row, col);
    }
    // The codes of one row as a 28-byte string.
    std::string row(int r) const {
        std::string text;
        // cellChar and cellColour take the column first, while locate and expectCursor take the
        // row first. Swapping them reads another cell without any compile error.
        for (int c = 1; c <= Cols; ++c) text += char(s.cellChar(c, r));
        return text;
    }
    // Pixels are counted from 0 and stored row by row with the surface width as stride; cells are
    // counted from 1, hence the subtractions in cell().
    Colour pixel(int x, int y) const { return s.pixels()[y * s.width() + x]; }
    // The 8 x 16 pixels of a cell, row by row.
    std::vector<Colour> cell(int col, int row) const {
        // The result holds 128 colours, top row first, so its last 8 entries are the cell's bottom
        // pixel row. The tests for code 255 rely on that order.
        std::vector<Colour> out;
        for (int y = 0; y < CellHeight; ++y)
            for (int x = 0; x < 8; ++x) out.push_back(pixel((col - 1) * 8 + x, (row - 1) * 16 + y));
        return out;
    }
    void expectCursor(int row, int col) const {
        EXPECT_EQ(s.cursorRow(), row);
        EXPECT_EQ(s.cursorCol(), col);
    }
};

// What a cell must show for `code` in the given colours, straight from the font's bits.
std::vector<Colour> glyph(int code, Colour fg, Colour bg) {
    // Built in the same order as Page::cell so the two compare directly. The high bit is the
    // leftmost pixel: a font byte of 0xC0 gives two pixels of fg, then six of bg.
    std::vector<Colour> out;
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < 8; ++x)
            out.push_back((vgaFont8x16[code * 16 + y] & (0x80 >> x)) ? fg : bg);
    return out;
}

const std::string blankRow(Cols, ' ');
const std::string xRow(Cols, 'x');

// Shared by all tests because countBeep has no argument to carry a counter. A test that reads it
// must set it to 0 first.
int beeps = 0;
void countBeep() { ++beeps; }

}  // namespace

// The font holds 16 bytes per code, starting at code * 16. Code 255 is as empty as a space there,
// so the line a lone 255 draws along the bottom cannot come from its font bytes.
TEST(CellScreenFont, KnownShapes) {
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(vgaFont8x16[0xDB * 16 + y], 0xFF) << "full block, row " << y;
        EXPECT_EQ(vgaFont8x16[0x20 * 16 + y], 0x00) << "space, row " << y;
        EXPECT_EQ(vgaFont8x16[0xFF * 16 + y], 0x00) << "code 255, row " << y;
    }
}

TEST(CellScreenPrint, GlyphPixelsFollowTheFont) {
    Page p;
    // 0, 11 and 12 are drawn as glyphs although they are control codes in ASCII. The string is
    // built with a length of 1, so code 0 is a byte to print and not an end mark. Codes above 127
    // must read back as positive numbers.
    for (int code : {int('A'), 0x89, 0x2A, 0xDB, 0, 11, 12}) {
        SCOPED_TRACE(code);
        p.s.locate(3, 5);
        p.s.printText(std::string(1, char(code)), false);
        EXPECT_EQ(p.cell(5, 3), glyph(code, Ink, Paper));
        EXPECT_EQ(p.s.cellChar(5, 3), code);
    }
}

// The cursor wraps as soon as the last column is filled, and a newline then moves down once more:
// 28 letters from (5, 1) end at (6, 1), or at (7, 1) with a newline. From column 20, 12 letters
// fill the 9 cells left in row 5 and 3 of row 6, ending at column 4.
TEST(CellScreenPrint, WrapsAndPlacesTheCursor) {
    struct Case {
        int row, col;
        std::string text;
        bool newline;
        int endRow, endCol;
    } cases[] = {
        {5, 1, std::string(28, 'a'), false, 6, 1},
        {5, 1, std::string(28, 'a'), true, 7, 1},   // the row between stays untouched
        {5, 1, std::string(27, 'a'), false, 5, 28},
        {5, 1, std::string(27, 'a'), true, 6, 1},
        {5, 20, std::string(12, 'a'), false, 6, 4},
        {5, 1, std::string(56, 'a'), false, 7, 1},
        {5, 3, "", false, 5, 3},
        {5, 3, "", true, 6, 1},
    };
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: 28 letters with a newline show as
        // 281, without one as 280.
        SCOPED_TRACE(c.text.size() * 10 + c.newline);
        Page p;
        p.fill('x', c.row, c.col);
        p.s.printText(c.text, c.newline);
        p.expectCursor(c.endRow, c.endCol);
        if (c.text.size() == 28) {
            EXPECT_EQ(p.row(5), std::string(28, 'a'));
            EXPECT_EQ(p.row(6), xRow);
        }
    }
}

// Filling the last cell of the grid does not scroll at once, so that cell can be used without
// losing the top row. The scroll is paid by the next printed character: "upper" moves from row 15
// to 14, X from 16 to 15, and Y lands at (16, 1).
TEST(CellScreenScroll, OwedAtTheBottomRightCell) {
    Page p;
    p.fill(' ', 15, 1);
    p.s.printText("upper", false);
    p.s.locate(16, 28);
    p.s.printText("X", false);
    EXPECT_EQ(p.row(16), blankRow.substr(0, 27) + "X") << "nothing scrolled yet";
    p.expectCursor(16, 28);
    p.s.printText("", false);
    p.expectCursor(16, 28);   // an empty print leaves the scroll owed
    p.s.printText("Y", false);
    EXPECT_EQ(p.row(14), "upper" + blankRow.substr(5));
    EXPECT_EQ(p.row(15), blankRow.substr(0, 27) + "X");
    EXPECT_EQ(p.row(16), "Y" + blankRow.substr(1));
    p.expectCursor(16, 2);
}

TEST(CellScreenScroll, LocateCancelsTheOwedScroll) {
    Page p;
    p.fill('x', 16, 28);
    p.s.printText("X", false);
    // Zero keeps the current row and column, so this locate moves nothing, yet it still drops the
    // owed scroll. Y therefore overwrites X instead of starting a new row.
    p.s.locate(0, 0);
    p.expectCursor(16, 28);
    p.s.printText("Y", false);
    EXPECT_EQ(p.row(15), xRow);
    EXPECT_EQ(p.row(16), xRow.substr(0, 27) + "Y");
    p.expectCursor(16, 28);
}

// A newline first pays an owed scroll and then makes its own. X at (16, 28) owes one, so with the
// newline its row rises by two, to row 14. Without a full last row, the newline alone scrolls
// once.
TEST(CellScreenScroll, NewlineAtTheBottomScrollsAtOnce) {
    struct Case {
        int col;
        std::string text;
        std::string row14, row15;
    } cases[] = {
        {28, "X", xRow.substr(0, 27) + "X", blankRow},   // scrolls twice
        {1, std::string(28, 'a'), std::string(28, 'a'), blankRow},
        {5, "", xRow, xRow},                              // scrolls once
        {5, "\n", xRow, blankRow},
        {5, "\n\n", blankRow, blankRow},                // one scroll of two rows
        {5, std::string(40, '\n'), blankRow, blankRow},  // more rows than the grid has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Page p;
        p.fill('x', 16, c.col);
        p.s.printText(c.text, true);
        EXPECT_EQ(p.row(14), c.row14);
        EXPECT_EQ(p.row(15), c.row15);
        EXPECT_EQ(p.row(16), blankRow);
        p.expectCursor(16, 1);
        // If a scroll were still owed, this Z would push the page up before being drawn; the
        // cursor at (16, 1) alone would not show the debt.
        p.s.printText("Z", false);   // no scroll is owed
        EXPECT_EQ(p.row(16), "Z" + blankRow.substr(1));
    }
}

TEST(CellScreenScroll, FreedRowsTakeTheCurrentColours) {
    Page p;
    p.fill('x', 16, 1);
    // The row that moves up keeps the colours it was drawn in; only the freed row is painted in
    // the new background.
    p.s.setColour(0x11223344, 0x99FF99);
    p.s.printText("", true);
    EXPECT_EQ(p.row(15), xRow);
    EXPECT_EQ(p.s.cellColour(1, 15), Paper);
    EXPECT_EQ(p.row(16), blankRow);
    for (int c = 1; c <= Cols; ++c) EXPECT_EQ(p.s.cellColour(c, 16), 0x99FF99u);
    // Pixel rows 240 to 255 are text row 16, since (16 - 1) * 16 = 240.
    for (int y = 240; y < 256; ++y)
        for (int x = 0; x < 224; ++x) ASSERT_EQ(p.pixel(x, y), 0x99FF99u) << x << "," << y;
    EXPECT_EQ(p.cell(1, 15), glyph('x', Ink, Paper));
}

// A tab writes blanks up to the next 8-column stop, counted as if the row went on past its end:
// from column 27 it writes 6, two in row 5 and four in row 6, ending at column 5. Backspace moves
// left without erasing and stops at column 1. Line feed and carriage return move the cursor and
// leave the cells alone.
TEST(CellScreenPrint, Controls) {
    struct Case {
        int col;
        std::string text;
        std::string row5, row6;
        int endRow, endCol;
    } cases[] = {
        {5, "\a", xRow, xRow, 5, 5},
        {5, "ab\acd", "xxxxabcd" + xRow.substr(8), xRow, 5, 9},
        {1, "\b", xRow, xRow, 5, 1},
        {5, "\b", xRow, xRow, 5, 4},
        {5, "ab\bc", "xxxxac" + xRow.substr(6), xRow, 5, 7},
        {3, "\t", "xx      " + xRow.substr(8), xRow, 5, 9},
        {25, "\t", xRow.substr(0, 24) + "    ", "    " + xRow.substr(4), 6, 5},
        {27, "\t", xRow.substr(0, 26) + "  ", "    " + xRow.substr(4), 6, 5},
        {9, "\t", xRow.substr(0, 8) + "        " + xRow.substr(16), xRow, 5, 17},
        {1, "a\tb", "a       b" + xRow.substr(9), xRow, 5, 10},
        {5, "ab\ncd", "xxxxab" + xRow.substr(6), "cd" + xRow.substr(2), 6, 3},
        {5, "ab\rcd", "cdxxab" + xRow.substr(6), xRow, 5, 3},
        {5, "\r", xRow, xRow, 5, 1},
        {5, "\n", xRow, xRow, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Page p;
        p.fill('x', 5, c.col);
        beeps = 0;
        p.s.beep = countBeep;
        p.s.printText(c.text, false);
        EXPECT_EQ(p.row(5), c.row5);
        EXPECT_EQ(p.row(6), c.row6);
        p.expectCursor(c.endRow, c.endCol);
        // The find result becomes 0 or 1, which is enough because no text in the table holds more
        // than one bell.
        EXPECT_EQ(beeps, int(c.text.find('\a') != std::string::npos));
    }
}

// The cursor rules the screen answers with (cursorAfterByte, tabBlanks) are what other code
// plans its prints by; they must say exactly where a print of each byte leaves the cursor.
TEST(CellScreenCursor, AnsweredMovesMatchWhatAPrintDoes) {
    // The spots include a row's last column, where a printed byte wraps. They stop at row 15
    // because cursorAfterByte is given the column count but no row count, so it cannot know of a
    // scroll at the bottom.
    const TextCursor spots[] = {{5, 1}, {5, 2}, {5, 9}, {5, 25}, {5, 28}, {15, 28}};
    for (const TextCursor from : spots)
        for (int code = 1; code < 256; ++code) {
            // A new page for each code keeps one print's cursor, cells or scroll from reaching the
            // next.
            Page p;
            p.s.locate(from.row, from.col);
            p.s.printText(std::string(1, char(code)), false);
            TextCursor expected = from;
            // A tab is planned as its blanks, one cursor step each, so that it can wrap on the
            // way. The count is taken once from the starting column: from column 25, 8 blanks lead
            // to (6, 5).
            if (code == PrintTab) {
                for (int i = tabBlanks(from.col); i > 0; --i)
                    expected = cursorAfterByte(expected, ' ', Cols);
            } else {
                expected = cursorAfterByte(from, std::uint8_t(code), Cols);
            }
            EXPECT_EQ(p.s.cursorRow(), expected.row) << "code " << code << " at " << from.col;
            EXPECT_EQ(p.s.cursorCol(), expected.col) << "code " << code << " at " << from.col;
        }
}

TEST(CellScreenPrint, BellWithoutBeepIsSilent) {
    Page p;
    // With no beep function set, the bell is still taken as a control: it draws no glyph and does
    // not move the cursor.
    p.s.locate(2, 2);
    p.s.printText("\a", false);
    p.expectCursor(2, 2);
    EXPECT_EQ(p.row(2), blankRow);
}

// Zero means "keep this one", so (2, 0) from (5, 7) gives (2, 7). One value out of range rejects
// the whole call: (3, -1) does not move to row 3, and (0, 29) changes nothing.
TEST(CellScreenCursor, LocateRejectsOutOfRangeAndKeepsZero) {
    struct Case {
        int row, col, endRow, endCol;
    } cases[] = {
        {17, 3, 5, 7}, {0, 29, 5, 7}, {-1, 5, 5, 7}, {3, -1, 5, 7},
        {0, 3, 5, 3},  {2, 0, 2, 7},  {0, 0, 5, 7},  {16, 28, 16, 28}, {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        Page p;
        p.s.locate(5, 7);
        p.s.locate(c.row, c.col);
        p.expectCursor(c.endRow, c.endCol);
    }
}

// The pairs are column, row: {29, 1} is one column too far and {1, 17} one row too far. The corner
// (28, 16) is read at the end to show that the limits themselves still count as inside.
TEST(CellScreenReadBack, OutsideTheGridIsZero) {
    Page p;
    p.fill('x');
    const int outside[][2] = {{0, 1}, {29, 1}, {1, 0}, {1, 17}, {-3, 4}, {4, 1000}};
    for (const auto& at : outside) {
        EXPECT_EQ(p.s.cellChar(at[0], at[1]), 0) << at[0] << "," << at[1];
        EXPECT_EQ(p.s.cellColour(at[0], at[1]), 0u) << at[0] << "," << at[1];
    }
    EXPECT_EQ(p.s.cellChar(28, 16), 'x');
    EXPECT_EQ(p.s.cellColour(28, 16), Paper);
}

// An omitted colour keeps its previous value, so b takes the new foreground on the old background
// and c the reverse. The top byte is stored too: 0x80FFFF66 comes back unchanged.
TEST(CellScreenColour, StoredBitForBit) {
    Page p;
    p.s.setColour(0x220099, 0xDDDD88);
    p.s.printText("a", false);
    EXPECT_EQ(p.s.cellColour(1, 1), 0xDDDD88u);
    p.s.setColour(0xFF9999, std::nullopt);
    p.s.printText("b", false);
    EXPECT_EQ(p.cell(2, 1), glyph('b', 0xFF9999, 0xDDDD88));
    p.s.setColour(std::nullopt, 0x80FFFF66);
    p.s.printText("c", false);
    EXPECT_EQ(p.cell(3, 1), glyph('c', 0xFF9999, 0x80FFFF66));
    EXPECT_EQ(p.s.cellColour(3, 1), 0x80FFFF66u);
    EXPECT_EQ(p.cell(1, 1), glyph('a', 0x220099, 0xDDDD88)) << "nothing is redrawn";
}

// The accepted sizes come to cells 8 pixels wide and 16, 14 or 8 high in whole division: 256 / 18
// is 14. Rejected ones do not: 224 / 29 is 7, 256 / 20 is 12 and 256 / 15 is 17. A count of zero
// or less is treated as omitted and keeps the current one.
TEST(CellScreenGrid, RejectedSizesKeepCellsButHomeTheCursor) {
    struct Case {
        int cols, rows;
        bool cleared;
    } cases[] = {
        {28, 20, false}, {29, 16, false}, {28, 15, false}, {28, 16, true},
        {27, 16, true},  // 224 / 27 is 8 in whole pixels
        {0, 16, true},   {-5, 16, true},  {28, 0, true},   {28, 18, true}, {28, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        Page p;
        p.fill('x', 9, 9);
        // The new background differs from the page's, so the pixel read below tells a clear from
        // an untouched surface. With 18 rows of 14 pixels the grid ends at pixel row 251, and row
        // 255 shows that the clear reaches below it.
        p.s.setColour(std::nullopt, 0x99FF99);
        p.s.printText("", false);
        p.s.setTextGrid(c.cols, c.rows);
        p.expectCursor(1, 1);
        EXPECT_EQ(p.s.cellChar(1, 1), c.cleared ? ' ' : 'x');
        if (!c.cleared) {
            EXPECT_EQ(p.s.cellChar(1, 17), 0) << "the grid keeps its 16 rows";
        }
        EXPECT_EQ(p.pixel(100, 255), c.cleared ? 0x99FF99u : Paper);
    }
}

// With both counts omitted the call returns without even homing the cursor, unlike a rejected
// size, which still sends it to (1, 1).
TEST(CellScreenGrid, BothCountsOmittedDoesNothing) {
    Page p;
    p.fill('x', 16, 28);
    p.s.printText("y", false);
    p.s.setTextGrid(0, -1);
    p.expectCursor(16, 28);
    p.s.printText("z", false);
    EXPECT_EQ(p.row(15), xRow.substr(0, 27) + "y") << "the owed scroll survived";
}

TEST(CellScreenGrid, OtherCellHeightsTakeTheirRowCount) {
    struct Case {
        int rows, cellHeight;
    } cases[] = {{18, 14}, {32, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Page p;
        p.s.setTextGrid(28, c.rows);
        p.s.locate(c.rows, 28);
        p.expectCursor(c.rows, 28);
        // The first block fills the last cell and owes a scroll; the second pays it. So the first
        // is found one row higher at column 28 and the second at column 1 of the last row.
        p.s.printText("\xDB\xDB", false);
        EXPECT_EQ(p.s.cellChar(28, c.rows - 1), 0xDB);
        EXPECT_EQ(p.s.cellChar(1, c.rows), 0xDB);
        EXPECT_EQ(p.s.cellChar(1, c.rows + 1), 0);
        // Only the grid's pixel rows scroll; the rows below the grid keep the clear.
        EXPECT_EQ(p.pixel(0, 255), Paper);
    }
}

// A lone 255 adds a line in the new foreground to the pixels already there. The stored code and
// background are replaced all the same, so afterwards cellColour no longer tells what the upper 15
// pixel rows show.
TEST(CellScreenPrint, LoneCode255PaintsOnlyTheBottomRow) {
    Page p;
    p.s.locate(4, 4);
    p.s.printText("A", false);
    p.s.setColour(0x00FF9999, 0x0099FF99);
    p.s.locate(4, 4);
    p.s.printText("\xFF", false);
    std::vector<Colour> expected = glyph('A', Ink, Paper);
    std::fill(expected.end() - 8, expected.end(), 0x00FF9999);
    EXPECT_EQ(p.cell(4, 4), expected);
    EXPECT_EQ(p.s.cellChar(4, 4), 255);
    EXPECT_EQ(p.s.cellColour(4, 4), 0x0099FF99u);
    p.s.locate(4, 4);
    p.s.printText("\xFF\xFF", false);
    EXPECT_EQ(p.cell(4, 4), glyph(' ', 0x00FF9999, 0x0099FF99)) << "in a longer piece";
}

// What counts is the piece written in one go, not the whole text: a row end or a cursor-moving
// control closes a piece, while a bell leaves it open. The first text is two literals because a
// single one would read b and c as part of the hex escape.
TEST(CellScreenPrint, Code255AloneInItsPiece) {
    // Each case prints in new colours into a row of 'A's. A lone 255 keeps the A and adds a
    // line along the bottom; a 255 within a longer piece draws a blank cell.
    struct Case {
        // Text starts at (5, col); atCol and atRow name the cell where its 255 ends up. For "ab"
        // from column 27 the letters fill the row and the 255 starts row 6.
        int col;
        std::string text;
        int atCol, atRow;
        bool lone;
    } cases[] = {
        {28, "\xFF" "bc", 28, 5, true},   // a row end separates it from the rest
        {27, "ab\xFF", 1, 6, true},
        {10, "\b\xFF\r", 9, 5, true},   // between two controls
        {10, "\xFF\a", 10, 5, true},
        {10, "\xFF\ab", 10, 5, false},   // the bell does not split the run
        {10, "b\xFF", 11, 5, false},
    };
    const Colour fg = 0xFF9999, bg = 0x99FF99;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Page p;
        p.fill('A', 5, c.col);
        p.s.setColour(fg, bg);
        p.s.printText(c.text, false);
        std::vector<Colour> expected = glyph(' ', fg, bg);
        if (c.lone) {
            expected = glyph('A', Ink, Paper);
            std::fill(expected.end() - 8, expected.end(), fg);
        }
        EXPECT_EQ(p.cell(c.atCol, c.atRow), expected);
        EXPECT_EQ(p.s.cellChar(c.atCol, c.atRow), 255);
        EXPECT_EQ(p.s.cellColour(c.atCol, c.atRow), bg);
    }
}

// 1023 letters and the 255 make exactly 1024 bytes and go out together. After 1024 letters the run
// is already written, so the 255 stands alone. After 1025, the last letter and the 255 form the
// second piece.
TEST(CellScreenPrint, PendingRunIsWrittenEvery1024Bytes) {
    // The run splits after 1024 bytes; the 1025th, if it is a 255 before a control, stands alone.
    struct Case {
        int before;
        bool lone;
    } cases[] = {{1023, false}, {1024, true}, {1025, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Page p;
        p.s.printText(std::string(std::size_t(c.before), 'a') + "\xFF\r", false);
        // The text is longer than the page, so its end has scrolled to row 16 and only the
        // remainder gives the column: 1024 % 28 is 16, hence column 17. The 255 is never at column
        // 1 here, where a row end would make it lone anyway.
        const int col = c.before % 28 + 1;
        EXPECT_EQ(p.s.cellChar(col, 16), 255);
        EXPECT_EQ(p.row(15), std::string(28, 'a'));
        // The cell's bottom left pixel decides: Ink if the line was drawn, Paper if the 255 became
        // a blank.
        EXPECT_EQ(p.pixel((col - 1) * 8, 255), c.lone ? Ink : Paper);
        p.expectCursor(16, 1);
    }
}

// A number of zero or more has a blank in the place of the minus sign, and nothing follows the
// last digit. At most 16 significant digits are shown, so 0.1 + 0.2 loses its rounding error and
// prints as 0.3, while 1e15 still appears in full without an exponent.
TEST(CellScreenPrint, Numbers) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1, " 1"}, {2.5, " 2.5"}, {-0.5, "-0.5"}, {-2, "-2"}, {0, " 0"},
        {0.1 + 0.2, " 0.3"}, {1.0 / 3, " 0.3333333333333333"}, {1234567.125, " 1234567.125"}, {1e15, " 1000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Page p;
        p.s.locate(3, 1);
        p.s.printNumber(c.value, false);
        const std::string text = c.text;
        EXPECT_EQ(p.row(3), text + blankRow.substr(text.size()));
        p.expectCursor(3, int(text.size()) + 1);
    }
    Page p;
    p.s.locate(3, 1);
    p.s.printNumber(7, true);
    p.expectCursor(4, 1);
}

// Here the grid is set before the colours, so its clear is still black and the paper must come
// from the prints and the scrolls.
TEST(CellScreenStart, StartOrderPaintsBlankPaper) {
    CellScreen s(224, 256);
    s.setTextGrid(28, 16);
    s.setColour(Ink, Paper);
    // Each full row wraps and then takes a newline, so the cursor goes down two rows per print: 1,
    // 3, 5 and so on, leaving black rows between. From the eighth print on the page scrolls, which
    // carries those rows off the top and frees new ones in Paper. Fewer prints could leave black
    // rows on the page.
    for (int i = 0; i < 16; ++i) s.printText(std::string(28, ' '), true);
    EXPECT_EQ(s.cursorRow(), 16);
    EXPECT_EQ(s.cursorCol(), 1);
    for (int r = 1; r <= 16; ++r)
        for (int c = 1; c <= 28; ++c) {
            ASSERT_EQ(s.cellChar(c, r), 32) << c << "," << r;
            ASSERT_EQ(s.cellColour(c, r), Paper) << c << "," << r;
        }
    for (int i = 0; i < 224 * 256; ++i) ASSERT_EQ(s.pixels()[i], Paper) << i;
}

// Before any grid is set the screen has 28 x 32 cells, so (28, 32) is readable and row 33 is not.
// The default colours carry a full top byte, 0xFF000000 and 0xFFFFFFFF, unlike the note's own.
TEST(CellScreenStart, FreshScreenIsBlackWithWhiteColours) {
    CellScreen s(224, 256);
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorCol(), 1);
    EXPECT_EQ(s.cellChar(28, 32), 32);
    EXPECT_EQ(s.cellColour(28, 32), 0xFF000000u);
    EXPECT_EQ(s.cellChar(1, 33), 0);
    EXPECT_EQ(s.pixels()[224 * 256 - 1], 0xFF000000u);
    s.setTextGrid(28, 16);
    EXPECT_EQ(s.cellColour(1, 1), 0xFF000000u);
    s.printText("\xDB", false);
    EXPECT_EQ(s.pixels()[0], 0xFFFFFFFFu);
}

// The sizes are empty, negative, narrower than one cell, and neither a multiple of 8 wide nor tall
// enough for 16 rows of 16. The test needs each call to return and the reported band not to pass
// the surface's height.
TEST(CellScreenStart, DegenerateSurfacesStaySafe) {
    const std::pair<int, int> sizes[] = {{0, 0}, {-8, 16}, {7, 300}, {230, 100}};
    for (auto size : sizes) {
        CellScreen s(size.first, size.second);
        s.setTextGrid(28, 16);
        s.printText("ab\tc\n\xFF", true);
        s.printNumber(-1.5, true);
        s.locate(1, 1);
        // These start at 0 so that the check also holds when no band is reported and they are left
        // alone.
        int first = 0, last = 0;
        s.takeChangedBand(first, last);
        EXPECT_LE(last, std::max(size.second, 0));
    }
}

// The redraw after every key reprints all cells as they were; only real changes may cost a
// transfer to the window.
TEST(CellScreenRefresh, ACellDrawnAsItWasMarksNothing) {
    Page p;
    int first = -1, last = -1;
    p.s.locate(5, 3);
    p.s.printText("a\xFF", false);
    p.s.locate(5, 5);
    p.s.printText("\xFF", false);
    // Taking the band also clears it. Without this, the new page's own marks and the first prints
    // would hide whether the repeat below marks anything.
    p.s.takeChangedBand(first, last);

    p.s.locate(5, 3);
    p.s.printText("a\xFF", false);
    p.s.locate(5, 5);
    p.s.printText("\xFF", false);
    EXPECT_FALSE(p.s.takeChangedBand(first, last)) << "the same cells again";
    EXPECT_FALSE(p.s.hasChangedRows());

    p.s.locate(5, 3);
    p.s.printText("o", false);   // 'a' and 'o' differ only in their middle pixel rows
    ASSERT_TRUE(p.s.hasChangedRows());
    ASSERT_TRUE(p.s.takeChangedBand(first, last));
    // Text row 5 covers pixel rows 64 to 79. A band strictly inside it shows that single pixel
    // rows are compared, not whole cells.
    EXPECT_GT(first, 64);
    EXPECT_LT(last, 79);

    p.s.setColour(std::nullopt, 0x01000000u | Paper);   // differs in the unseen byte only
    p.s.locate(5, 3);
    p.s.printText("o", false);
    EXPECT_TRUE(p.s.takeChangedBand(first, last)) << "the pixels' values changed";
}

TEST(CellScreenRefresh, ChangedBandCoversWhatChanged) {
    Page p;
    int first = -1, last = -1;
    // A new page counts as changed from top to bottom, and both ends of the band are inclusive.
    // The second take finds nothing because the first one reset it.
    ASSERT_TRUE(p.s.takeChangedBand(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 255);
    EXPECT_FALSE(p.s.takeChangedBand(first, last));

    p.s.locate(5, 3);
    p.s.printText("a", false);
    p.s.locate(7, 20);
    p.s.printText("b", false);
    ASSERT_TRUE(p.s.takeChangedBand(first, last));
    // There is one band, not a list: it runs from the first changed row to the last and takes in
    // untouched row 6. The limits are loose because a glyph need not reach the top or bottom of
    // its cell: row 5 is 64 to 79, row 7 is 96 to 111.
    EXPECT_GE(first, 64) << "within the rows of the cells drawn: rows 5 to 7";
    EXPECT_LE(last, 111);
    EXPECT_LT(first, 80) << "from the 'a' in row 5";
    EXPECT_GE(last, 96) << "to the 'b' in row 7";

    p.s.locate(5, 3);
    p.s.cellChar(3, 5);
    p.s.setColour(1, 2);
    EXPECT_FALSE(p.s.takeChangedBand(first, last)) << "nothing drawn";

    p.s.locate(16, 1);
    // This newline scrolls, and a scroll marks the full height without comparing pixels: row 1 was
    // blank and receives a blank row, yet the band starts at 0.
    p.s.printText("", true);
    ASSERT_TRUE(p.s.takeChangedBand(first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 255);

    p.s.markAllChanged();
    ASSERT_TRUE(p.s.takeChangedBand(first, last));
    EXPECT_EQ(last - first, 255);
}
