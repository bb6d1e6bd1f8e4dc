// The page as assistive programs read it: its texts, offsets and cells, the units a reader
// moves by, the marks and the caret as ranges, and the page in high-contrast colours, on the
// stand-in running the real note.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/typing.h"
#include "display/display_state.h"
#include "display/page_access.h"
#include "records/utf8.h"
#include "display/sim/sim.h"
#include "records/note_facts.h"
#include "records/note_records.h"
#include "display/window.h"
#include "tests/script/fixture.h"

namespace {

constexpr PageArea Page{PageFirstCol, PageFirstRow, LineLength, LinesPerPage, CellWidth, CellHeight};
constexpr MarkColours Marks{ShiftMarkColour, CtrlMarkColour};
constexpr int Stride = LineLength + 2;   // a line and its CR LF

std::string utf8(const std::u16string& text) { return utf8FromUtf16(text); }

// A screen of the note's window with `lines` from row 2, column 3, in the note's colours.
struct PageScreen {
    CellScreen s{WindowWidth, WindowHeight};
    explicit PageScreen(const std::vector<std::string>& lines) {
        s.setColour(TextColour, PaperColour);
        s.setTextGrid(ScreenCols, ScreenRows);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            s.locate(PageFirstRow + int(i), PageFirstCol);
            s.printText(lines[i], false);
        }
    }
    void mark(int col, int row, Colour colour) {
        s.locate(row, col);
        s.setColour(std::nullopt, colour);
        s.printText(std::string(1, char(s.cellChar(col, row))), false);
        s.setColour(std::nullopt, PaperColour);
    }
};

TEST(PageText, ValueDropsTrailingBlanksAndShowsEachByteAsItsGlyph) {
    PageScreen page({"Hello  ", "", "caf\x82 \x01 \x7f"});
    std::string value = utf8(pageValue(page.s, Page));
    std::string expected = "Hello\r\n\r\ncafé ☺ ⌂";
    for (int i = 0; i < 11; ++i) expected += "\r\n";
    EXPECT_EQ(value, expected);
}

TEST(PageText, GridKeepsEveryCellSoAnOffsetNamesOneCell) {
    PageScreen page({"ab"});
    std::u16string grid = gridText(page.s, Page);
    ASSERT_EQ(int(grid.size()), gridLength(Page));
    EXPECT_EQ(gridLength(Page), 14 * 24 + 13 * 2);
    EXPECT_EQ(grid.substr(0, 3), u"ab ");
    EXPECT_EQ(grid.substr(24, 2), u"\r\n");
    EXPECT_EQ(offsetOfCell(Page, 3, 2), 0);
    EXPECT_EQ(offsetOfCell(Page, 26, 2), 23);
    EXPECT_EQ(offsetOfCell(Page, 3, 3), Stride);
    EXPECT_EQ(offsetOfCell(Page, 26, 15), gridLength(Page) - 1);
}

struct CellCase {
    int col, row, offset;
};
class OffsetOfCell : public ::testing::TestWithParam<CellCase> {};
// Cells outside the page (the status row F12 walks into, the margins) count as the nearest.
TEST_P(OffsetOfCell, NearestCellOfThePage) {
    EXPECT_EQ(offsetOfCell(Page, GetParam().col, GetParam().row), GetParam().offset);
}
INSTANTIATE_TEST_SUITE_P(Cells, OffsetOfCell, ::testing::Values(
    CellCase{5, 4, 2 * Stride + 2}, CellCase{26, 1, 23}, CellCase{1, 9, 7 * Stride},
    CellCase{28, 16, 13 * Stride + 23}, CellCase{10, 0, 7}));

TEST(PageText, SpansCoverTheirCellsRowByRowAndLineEndsNone) {
    EXPECT_EQ(cellsOfSpan(Page, {2, 5}), (std::vector<CellRun>{{2, 5, 3}}));
    EXPECT_EQ(cellsOfSpan(Page, {22, Stride + 1}),
              (std::vector<CellRun>{{2, 25, 2}, {3, 3, 1}}));
    EXPECT_EQ(cellsOfSpan(Page, {24, 26}), std::vector<CellRun>{});   // a line end alone
    EXPECT_EQ(cellsOfSpan(Page, {7, 7}), std::vector<CellRun>{});
}

TEST(PageText, PointGivesTheCellUnderItOrTheNearest) {
    EXPECT_EQ(offsetAtPoint(Page, 2 * CellWidth, CellHeight), 0);             // (3, 2)'s corner
    EXPECT_EQ(offsetAtPoint(Page, 5 * CellWidth + 7, 3 * CellHeight + 15), 2 * Stride + 3);
    EXPECT_EQ(offsetAtPoint(Page, -40, -3), 0);
    EXPECT_EQ(offsetAtPoint(Page, WindowWidth + 9, WindowHeight), gridLength(Page) - 1);
}

// ---- Units, on a small text: "ab cd" / "" / "  e".
const std::u16string Text = u"ab cd\r\n\r\n  e";

struct MoveCase {
    TextUnit unit;
    TextSpan from;
    int count;
    TextSpan to;
    int moved;
};
class MoveRange : public ::testing::TestWithParam<MoveCase> {};
TEST_P(MoveRange, ByUnits) {
    const MoveCase& c = GetParam();
    TextSpan span = c.from;
    EXPECT_EQ(moveSpan(Text, span, c.unit, c.count), c.moved);
    EXPECT_EQ(span, c.to);
}
INSTANTIATE_TEST_SUITE_P(Units, MoveRange, ::testing::Values(
    // Characters: CR LF is one; an empty range stays empty.
    MoveCase{TextUnit::Character, {0, 0}, 2, {2, 2}, 2},
    MoveCase{TextUnit::Character, {4, 5}, 1, {5, 7}, 1},
    MoveCase{TextUnit::Character, {5, 5}, 2, {9, 9}, 2},
    MoveCase{TextUnit::Character, {12, 12}, 3, {12, 12}, 0},
    MoveCase{TextUnit::Character, {1, 2}, -5, {0, 1}, -1},
    // Words: from a blank's end to the next word, a line start is a start of its own.
    MoveCase{TextUnit::Word, {0, 1}, 1, {3, 7}, 1},
    MoveCase{TextUnit::Word, {0, 0}, 3, {9, 9}, 3},
    MoveCase{TextUnit::Word, {11, 11}, -2, {7, 7}, -2},
    MoveCase{TextUnit::Word, {4, 4}, -1, {3, 3}, -1},
    // Lines; a non-empty range never moves past the last unit.
    MoveCase{TextUnit::Line, {1, 2}, 1, {7, 9}, 1},
    MoveCase{TextUnit::Line, {1, 2}, 5, {9, 12}, 2},
    MoveCase{TextUnit::Line, {10, 10}, -1, {9, 9}, -1},
    MoveCase{TextUnit::Page, {3, 4}, 1, {0, 12}, 0},
    MoveCase{TextUnit::Page, {3, 3}, 1, {12, 12}, 1}));

struct ExpandCase {
    TextUnit unit;
    TextSpan from, to;
};
class ExpandRange : public ::testing::TestWithParam<ExpandCase> {};
TEST_P(ExpandRange, ToTheUnitAtItsStart) {
    EXPECT_EQ(enclosingUnit(Text, GetParam().from, GetParam().unit), GetParam().to);
}
INSTANTIATE_TEST_SUITE_P(Units, ExpandRange, ::testing::Values(
    ExpandCase{TextUnit::Character, {1, 1}, {1, 2}},
    ExpandCase{TextUnit::Character, {6, 6}, {5, 7}},
    ExpandCase{TextUnit::Word, {1, 4}, {0, 3}},
    ExpandCase{TextUnit::Word, {12, 12}, {11, 12}},   // at the end: the last unit
    ExpandCase{TextUnit::Line, {4, 4}, {0, 7}},
    ExpandCase{TextUnit::Line, {8, 8}, {7, 9}},
    ExpandCase{TextUnit::Page, {5, 6}, {0, 12}}));

TEST(Endpoints, AnEndMovedPastTheOtherTakesItAlong) {
    TextSpan span{3, 5};
    EXPECT_EQ(moveEndpoint(Text, span, false, TextUnit::Character, -4), -4);
    EXPECT_EQ(span, (TextSpan{1, 1}));
    span = {0, 2};
    EXPECT_EQ(moveEndpoint(Text, span, true, TextUnit::Line, 2), 2);
    EXPECT_EQ(span, (TextSpan{9, 9}));
    EXPECT_EQ(moveEndpoint(Text, span, false, TextUnit::Word, 9), 2);
    EXPECT_EQ(span, (TextSpan{9, 12}));
}

// ---- Marks and the caret, made by the note's own keys and paste on the stand-in.
class NoteKeys : public ::testing::Test {
protected:
    AppState s;

    void SetUp() override {
        script::freshNoteWindow();
        setTextGrid(ScreenCols, ScreenRows);
        setColour(TextColour, PaperColour);
        for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
        locate(2, 3);
        printText("hallo wereld");
        s.caretCol = 3;
        s.caretRow = 2;
        drawCaret(s);
        caretToCursor(s);
    }
    void press(const std::string& key, bool shift, bool ctrl, int times = 1) {
        for (int i = 0; i < times; ++i) {
            sim::holdVirtualKey(vk::Shift, shift);
            sim::holdVirtualKey(vk::Control, ctrl);
            ASSERT_TRUE(sim::pressKey(key, shift, ctrl)) << key;
            pollPass(s);
            sim::holdVirtualKey(vk::Shift, false);
            sim::holdVirtualKey(vk::Control, false);
        }
    }
    TextSpan caret() const {
        const CaretCell& c = displayState().caret;
        return caretSpan(Page, c.col, c.row);
    }
    std::vector<TextSpan> marks() const { return markedSpans(*sim::screen(), Page, Marks); }
};

TEST_F(NoteKeys, ShiftMarksThenCtrlMarksAreRangesAndTheCaretAnEmptyOne) {
    press("Right", true, false, 5);
    EXPECT_EQ(marks(), (std::vector<TextSpan>{{0, 5}}));
    EXPECT_EQ(caret(), (TextSpan{5, 5}));
    press("Right", false, true, 2);   // Ctrl's marks go on after Shift's
    EXPECT_EQ(marks(), (std::vector<TextSpan>{{0, 7}}));
    EXPECT_EQ(sim::screen()->cellColour(9, 2), CtrlMarkColour);
    press("Down", false, false);
    EXPECT_EQ(marks(), std::vector<TextSpan>{});
    EXPECT_EQ(caret(), (TextSpan{Stride + 7, Stride + 7}));
    EXPECT_EQ(displayState().caret.page, 1);
}

// Drawing the caret changes no state: only caretToCursor moves the caret, to the cell that
// shows it, where the print of the last column wrapped to the next row.
struct CaretDraw {
    int col, row;        // the caret before
    int endCol, endRow;  // the caret after caretToCursor
};

TEST_F(NoteKeys, DrawingTheCaretLeavesItAndCaretToCursorMovesItToItsCell) {
    for (const CaretDraw c : {CaretDraw{5, 3, 5, 3}, CaretDraw{ScreenCols, 4, 0, 5}}) {
        s.caretCol = c.col;
        s.caretRow = c.row;
        const CaretCell before = displayState().caret;
        drawCaret(s);
        EXPECT_EQ(s.caretCol, c.col);
        EXPECT_EQ(s.caretRow, c.row);
        EXPECT_EQ(displayState().caret.col, before.col);
        EXPECT_EQ(sim::screen()->cellColour(c.col, c.row), TextColour);
        caretToCursor(s);
        EXPECT_EQ(s.caretCol, c.endCol) << c.col;
        EXPECT_EQ(s.caretRow, c.endRow) << c.col;
        EXPECT_EQ(displayState().caret.col, c.endCol);
        EXPECT_EQ(displayState().caret.row, c.endRow);
    }
}

// A paste that runs past the page leaves its text in the page's cells only; the page's value
// and grid read those cells, and the caret's range stays on the page.
TEST_F(NoteKeys, APasteRunningPastThePageReadsAsThePageShowsIt) {
    std::string text;
    for (int line = 1; line <= 20; ++line) text += "regel " + std::to_string(line) + "\n";
    sim::setClipboardUtf8(text);
    press("Insert", true, false);
    std::string value = utf8(pageValue(*sim::screen(), Page));
    std::string expected = "regel 1ereld";   // the paste's first line over "hallo w"
    for (int line = 2; line <= 14; ++line) expected += "\r\nregel " + std::to_string(line);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(utf8(gridText(*sim::screen(), Page)).substr(13 * Stride, 8), "regel 14");
    EXPECT_EQ(caret(), (TextSpan{13 * Stride + 8, 13 * Stride + 8}));
}

// The selection a reader is told is what a copy takes, whatever the keys that marked it: the
// cells of every run, line ends left out, beside the note's own Ctrl+Insert on the stand-in.
struct KeysAndCopy {
    const char* keys;
    std::vector<std::pair<std::string, char>> presses;   // key, 's' Shift or 'c' Ctrl held
    int caret;                                           // the caret's offset after them
    bool activeAtStart;
};

class SelectionAsCopied : public NoteKeys, public ::testing::WithParamInterface<KeysAndCopy> {};

std::string cellsOfSelection(const PageSelection& selection) {
    const std::string grid = utf8(gridText(*sim::screen(), Page));
    std::string cells;
    for (TextSpan span : selection.spans)
        for (char c : grid.substr(span.start, span.end - span.start))
            if (c != '\r' && c != '\n') cells += c;
    return cells;
}

TEST_P(SelectionAsCopied, CellsOfTheCopyWithTheCaretAtItsEnd) {
    const KeysAndCopy& c = GetParam();
    for (const auto& [key, held] : c.presses) press(key, held == 's', held == 'c');
    const CaretCell at = displayState().caret;
    const PageSelection selection = copiedSelection(*sim::screen(), Page, Marks, PaperColour, at.col, at.row);
    EXPECT_EQ(caret(), (TextSpan{c.caret, c.caret}));
    EXPECT_EQ(selection.activeAtStart, c.activeAtStart);
    const std::string selected = cellsOfSelection(selection);
    press("Insert", false, true);   // Ctrl+Insert copies what the marks hold
    EXPECT_EQ(selected, sim::clipboardUtf8()) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SelectionAsCopied,
    ::testing::Values(
        KeysAndCopy{"Shift+Right x5", {{"Right", 's'}, {"Right", 's'}, {"Right", 's'}, {"Right", 's'}, {"Right", 's'}}, 5, false},
        KeysAndCopy{"Shift+Right x5, Shift+Left x3",
                    {{"Right", 's'}, {"Right", 's'}, {"Right", 's'}, {"Right", 's'}, {"Right", 's'},
                     {"Left", 's'}, {"Left", 's'}, {"Left", 's'}},
                    2, false},
        KeysAndCopy{"Shift+Down", {{"Down", 's'}}, Stride, false},
        KeysAndCopy{"Ctrl+Right x3", {{"Right", 'c'}, {"Right", 'c'}, {"Right", 'c'}}, 3, false},
        KeysAndCopy{"Shift+Left x2 from the fourth cell", {{"Right", ' '}, {"Right", ' '}, {"Right", ' '},
                                                           {"Left", 's'}, {"Left", 's'}}, 1, true}));

TEST(Marks, NothingMarkedIsNoSelectionAndCtrlsMarkDropsOuterBlanks) {
    PageScreen page({"ab  cd"});
    EXPECT_TRUE(copiedSelection(page.s, Page, Marks, PaperColour, 3, 2).spans.empty());
    for (int c = 5; c <= 9; ++c) page.mark(c, 2, CtrlMarkColour);   // two blanks, "cd", a blank
    const PageSelection ctrl = copiedSelection(page.s, Page, Marks, PaperColour, 10, 2);
    EXPECT_EQ(ctrl.spans, (std::vector<TextSpan>{{4, 6}}));
    EXPECT_FALSE(ctrl.activeAtStart);
}

// ---- What a reader is told beside the text.
TEST(ReaderWords, TheNameAndEachChangeInTheScreensWords) {
    EXPECT_EQ(utf8(noteName("vintu", 3, false)), "vintu, page 3");
    EXPECT_EQ(utf8(noteName("vintu", 12, true)), "vintu, page 12, not saved");
    EXPECT_EQ(utf8(noteName("vintu", 0, false)), "vintu");
    EXPECT_EQ(utf8(noteName("vintu-\xc3\xa9t\xc3\xa9", 1, false)), "vintu-\xc3\xa9t\xc3\xa9, page 1");
    const std::pair<News, const char*> words[] = {
        {{NewsKind::PageTurned, 3}, "page 3"},      {{NewsKind::HelpPage}, "help page"},
        {{NewsKind::NotSaved}, "not saved"},        {{NewsKind::Saved}, "saved"},
        {{NewsKind::OnTop}, "always on top"},       {{NewsKind::Ordinary}, "ordinary window"},
        {{NewsKind::Copied, 6}, "copied 6 characters"}, {{NewsKind::Copied, 1}, "copied 1 character"},
    };
    for (const auto& [news, said] : words) EXPECT_EQ(utf8(newsWords(news)), said);
}

// A reader's search folds case as vintu-notes' find -i does: accented Latin letters too.
TEST(ReaderSearch, FindsAsFindDashIFolds) {
    const std::u16string text = u"Caf\u00e9 \u00c9T\u00c9 \u00d7x \u00f7";
    struct Case {
        std::u16string wanted;
        bool backward, ignoreCase;
        int at;
    } cases[] = {
        {u"CAF\u00c9", false, true, 0},   {u"CAF\u00c9", false, false, -1},
        {u"\u00e9t\u00e9", false, true, 5}, {u"\u00e9", true, true, 7},
        {u"\u00f7", false, true, 12},     {u"\u00d7X", false, true, 9},
        {u"", false, true, -1},           {u"xyz", false, true, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(findText(text, c.wanted, c.backward, c.ignoreCase), c.at) << utf8(c.wanted);
}

// The display layer keeps each change once: a page turn with the caret's draw, F1's help page
// in place of the page's number; and the note tells a copy with what it copied (the caret's
// cell counts, as it does in the copy).
TEST_F(NoteKeys, EachChangeIsKeptOnceInItsWords) {
    DisplayState& d = displayState();
    d.readersListen = true;
    d.news.clear();
    showCaretCell(3, 2, 2);
    EXPECT_EQ(d.news, (std::vector<News>{{NewsKind::PageTurned, 2}}));
    d.news.clear();
    tellReaders(ReaderNews::HelpPage);
    showCaretCell(3, 2, 1);
    showCaretCell(4, 2, 1);
    EXPECT_EQ(d.news, (std::vector<News>{{NewsKind::HelpPage}}));
    d.news.clear();
    press("Right", true, false, 3);
    press("Insert", false, true);
    ASSERT_FALSE(d.news.empty());
    EXPECT_EQ(d.news.back(), (News{NewsKind::Copied, 4}));
    EXPECT_EQ(sim::clipboardUtf8().size(), 4u);
    d.readersListen = false;
    d.news.clear();
}

TEST(Marks, RunsOfEitherColourInPageOrderJoinedAcrossALineEnd) {
    PageScreen page({"one two", "", "x"});
    for (int c = 3; c <= 5; ++c) page.mark(c, 2, ShiftMarkColour);
    page.mark(26, 2, CtrlMarkColour);
    page.mark(3, 3, ShiftMarkColour);
    page.mark(7, 4, CtrlMarkColour);
    EXPECT_EQ(markedSpans(page.s, Page, Marks),
              (std::vector<TextSpan>{{0, 3}, {23, Stride + 1}, {2 * Stride + 4, 2 * Stride + 5}}));
    EXPECT_EQ(caretSpan(Page, 5, 3), (TextSpan{Stride + 2, Stride + 2}));
}

// ---- High contrast.
constexpr ContrastColours System{0x000001, 0xFFFFFF, 0xFF00FF, 0x00FF00};
constexpr NoteColours Note{TextColour, PaperColour, StatusColour, Marks, MaskColour};

std::vector<std::uint32_t> shownCell(const CellScreen& s, int col, int row) {
    std::vector<std::uint32_t> band(std::size_t(WindowWidth) * CellHeight);
    contrastPixels(s, Note, System, (row - 1) * CellHeight, row * CellHeight - 1, band.data());
    std::vector<std::uint32_t> cell;
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x) cell.push_back(band[y * WindowWidth + (col - 1) * CellWidth + x]);
    return cell;
}

// Each pixel of the cell is either `fg` (where the glyph is inked) or `bg`, and both appear.
void expectCellIn(const CellScreen& s, int col, int row, std::uint32_t fg, std::uint32_t bg) {
    int inked = 0, paper = 0;
    for (std::uint32_t p : shownCell(s, col, row)) {
        if (p == fg) ++inked;
        else if (p == bg) ++paper;
        else ADD_FAILURE() << "cell " << col << "," << row << " shows " << std::hex << p;
    }
    EXPECT_GT(inked, 0) << col << "," << row;
    EXPECT_GT(paper, 0) << col << "," << row;
}

TEST(HighContrast, MarksCaretTextAndStatusInTheSystemsColoursNeverOnTheKey) {
    PageScreen page({"Ab"});
    page.mark(3, 2, ShiftMarkColour);   // the 'A' in Shift's mark
    page.s.locate(2, 4);                // the caret on the 'b'
    page.s.setColour(PaperColour, TextColour);
    page.s.printText("b", false);
    page.s.setColour(StatusColour, PaperColour);
    page.s.locate(1, 5);
    page.s.printText("#", false);
    const std::uint32_t highlightText = System.highlightText ^ 0x010000;   // moved off the key
    expectCellIn(page.s, 3, 2, highlightText, System.highlight);
    expectCellIn(page.s, 4, 2, System.window, System.windowText);   // the swapped pair
    expectCellIn(page.s, 5, 1, System.windowText, System.window);
    std::vector<std::uint32_t> all(std::size_t(WindowWidth) * WindowHeight);
    contrastPixels(page.s, Note, System, 0, WindowHeight - 1, all.data());
    EXPECT_EQ(std::count(all.begin(), all.end(), MaskColour), 0) << "a pixel on the see-through key";
    // The cells keep their own colours, which marking and the caret read back.
    EXPECT_EQ(page.s.cellColour(3, 2), ShiftMarkColour);
    EXPECT_EQ(page.s.cellColour(4, 2), TextColour);
    EXPECT_EQ(page.s.cellForeground(5, 1), StatusColour);
}

}  // namespace
