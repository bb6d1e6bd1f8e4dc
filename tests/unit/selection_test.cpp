// Marks, the collection into copyText, copy and paste, on the stand-in window.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/screen_guard.h"
#include "app/selection.h"
#include "app/typing.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

namespace {

// Backgrounds as letters: '.' paper, 'S' Shift mark, 'C' Ctrl mark, '#' the caret, '?' other.
char backgroundLetter(Colour c) {
    if (c == PaperColour) return '.';
    if (c == ShiftMarkColour) return 'S';
    if (c == CtrlMarkColour) return 'C';
    if (c == TextColour) return '#';
    return '?';
}

std::string rowBackgrounds(int row) {
    std::string out;
    for (int col = 1; col <= ScreenCols; ++col) out += backgroundLetter(cellColour(col, row));
    return out;
}

std::string rowText(int row) {
    std::string out;
    for (int col = 1; col <= ScreenCols; ++col) out += static_cast<char>(cellChar(col, row));
    return out;
}

struct Modifiers {
    bool shift = false, ctrl = false;
};

// A note as the window sequence leaves it: blank paper, "hallo wereld" on the first line, the
// caret drawn on its first letter.
class Selection : public ::testing::Test {
protected:
    AppState s;

    void SetUp() override {
        script::freshNoteWindow();
        setTextGrid(ScreenCols, ScreenRows);
        setColour(TextColour, PaperColour);
        for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
        locate(2, 3);
        printText("hallo wereld");
        placeCaret(3, 2);
    }

    void placeCaret(int col, int row) {
        s.caretCol = col;
        s.caretRow = row;
        drawCaret(s);
        caretToCursor(s);
    }

    // A key as a person presses it, Shift and Ctrl held through the pass of the real poll loop
    // that handles it.
    void press(const std::string& key, Modifiers held, int times = 1) {
        for (int i = 0; i < times; ++i) {
            sim::holdVirtualKey(vk::Shift, held.shift);
            sim::holdVirtualKey(vk::Control, held.ctrl);
            ASSERT_TRUE(sim::pressKey(key, held.shift, held.ctrl)) << key;
            pollPass(s);
            sim::holdVirtualKey(vk::Shift, false);
            sim::holdVirtualKey(vk::Control, false);
        }
    }
};

// What the redraw after a key gives a cell's background; none keeps the paper in force.
struct BackgroundCase {
    const char* name;
    Colour cell;             // the cell's background before the redraw
    Modifiers held;
    bool prevCaret;          // the caret stood on the cell before the key
    std::optional<Colour> redrawn;
};

const BackgroundCase backgroundCases[] = {
    {"NoModifierWipesAMark", ShiftMarkColour, {}, false, std::nullopt},
    {"NoModifierWipesTheOldCaret", TextColour, {}, true, std::nullopt},
    {"ShiftKeepsPaper", PaperColour, {true, false}, false, PaperColour},
    {"ShiftKeepsAShiftMark", ShiftMarkColour, {true, false}, false, ShiftMarkColour},
    {"ShiftKeepsACtrlMark", CtrlMarkColour, {true, false}, false, CtrlMarkColour},
    {"CtrlKeepsAShiftMark", ShiftMarkColour, {false, true}, true, ShiftMarkColour},
    {"ShiftMarksTheOldCaret", TextColour, {true, false}, true, ShiftMarkColour},
    {"CtrlMarksTheOldCaret", TextColour, {false, true}, true, CtrlMarkColour},
    {"BothMarkTheOldCaretAsCtrl", TextColour, {true, true}, true, CtrlMarkColour},
    {"ATypedOldCaretKeepsItsPaper", PaperColour, {true, false}, true, PaperColour},
    {"AnotherCaretCellGoesBackToPaper", TextColour, {true, false}, false, std::nullopt},
    {"AnotherCaretCellWithCtrlToo", TextColour, {false, true}, false, std::nullopt},
};

class RedrawnBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(RedrawnBackground, FollowsTheModifiersAndTheOldCaret) {
    const BackgroundCase& c = GetParam();
    EXPECT_EQ(redrawnBackground(c.cell, c.held.shift, c.held.ctrl, c.prevCaret), c.redrawn);
}

INSTANTIATE_TEST_SUITE_P(Cells, RedrawnBackground, ::testing::ValuesIn(backgroundCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MarkCase {
    const char* name;
    Modifiers held;
    const char* backgrounds;   // row 2 after five presses of Right
    const char* copyText;
    bool ctrlMarked;
};

const MarkCase markCases[] = {
    {"Shift", {true, false}, "..SSSSS#....................", "hallo ", false},
    {"Ctrl", {false, true}, "..CCCCC#....................", "hallo", true},
    {"ShiftAndCtrl", {true, true}, "..CCCCC#....................", "hallo", true},
};

class MarkWord : public Selection, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkWord, FivePressesOfRightMarkTheWordAndCollectIt) {
    const MarkCase& c = GetParam();
    press("Right", c.held, 5);
    EXPECT_EQ(rowBackgrounds(2), c.backgrounds);
    EXPECT_EQ(rowText(2), "  hallo wereld              ");
    EXPECT_EQ(s.caretCol, 8);
    EXPECT_EQ(s.copyText, c.copyText);
    EXPECT_EQ(s.ctrlMarked, c.ctrlMarked);
    EXPECT_EQ(rowBackgrounds(1), "............................");
}

INSTANTIATE_TEST_SUITE_P(Held, MarkWord, ::testing::ValuesIn(markCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, KeyWithoutModifiersWipesEveryMark) {
    press("Right", {true, false}, 2);
    press("Right", {false, true}, 2);
    press("Right", {}, 1);
    EXPECT_EQ(rowBackgrounds(2), ".......#....................");
    EXPECT_FALSE(s.ctrlMarked);
    EXPECT_EQ(s.copyText, "hallo");   // the last collection stays until the next one
}

TEST_F(Selection, MarksOfBothColoursAreCollectedTogether) {
    press("Right", {true, false}, 2);
    press("Right", {false, true}, 2);
    EXPECT_EQ(rowBackgrounds(2), "..SSCC#.....................");
    EXPECT_EQ(s.copyText, "hallo");
}

TEST_F(Selection, CollectionReadsLineByLineFromTheTopWithNothingBetween) {
    locate(3, 3);
    printText("tweede");
    placeCaret(3, 3);
    press("Right", {true, false}, 2);
    press("Up", {true, false});
    EXPECT_EQ(rowBackgrounds(2), "....#.......................");
    EXPECT_EQ(rowBackgrounds(3), "..SSS.......................");
    EXPECT_EQ(s.copyText, "ltwe");
}

TEST_F(Selection, CtrlCopyRightAfterCtrlMarksCopiesTheWordAndEnds) {
    press("Right", {false, true}, 5);
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "hallo");
    EXPECT_EQ(s.runState, RunState::QuitAfterCopy);
}

// The copy takes the collection of the key before it; its own collection, trimmed, is what a
// second copy in a row takes, and that one ends the note.
TEST_F(Selection, ShiftMarksThenCtrlCTwice) {
    press("Right", {true, false}, 5);
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "hallo ");
    EXPECT_EQ(s.runState, RunState::Quit);
    EXPECT_TRUE(s.ctrlMarked);
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "hallo");
    EXPECT_EQ(s.runState, RunState::QuitAfterCopy);
}

TEST_F(Selection, FirstCopyAfterStartPutsTheEmptyText) {
    sim::setClipboardUtf8("earlier");
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "");
    EXPECT_EQ(s.runState, RunState::Quit);
}

// The redraw marks the previous caret cell before it keeps each cell's own background, so a
// cell whose caret colours the key printed over ends on the paper it was typed on; the caret
// cell is collected, the typed letters are not.
TEST_F(Selection, CapitalsTypedWithShiftEndOnPaper) {
    press("A", {true, false});
    press("B", {true, false});
    EXPECT_EQ(rowText(2), "  ABllo wereld              ");
    EXPECT_EQ(rowBackgrounds(2), "....#.......................");
    EXPECT_EQ(s.copyText, "l");
    press("Right", {true, false});
    EXPECT_EQ(rowBackgrounds(2), "....S#......................");
    EXPECT_EQ(s.copyText, "ll");
}

TEST_F(Selection, CtrlVWithoutShiftPastesNothingAndMarksTheCaretCell) {
    sim::setClipboardUtf8("xyz");
    press("v", {false, true});
    EXPECT_EQ(rowText(2), "  hallo wereld              ");
    EXPECT_EQ(s.caretCol, 3);
    EXPECT_EQ(s.copyText, "h");
    EXPECT_TRUE(s.ctrlMarked);
    EXPECT_EQ(sim::clipboardUtf8(), "xyz");
}

// As with typing, the cell where the paste began was printed over, so it keeps its paper; the
// paste key's own collection replaces the pasted text in copyText.
TEST_F(Selection, ShiftInsertPastesAndCollectsAfterwards) {
    sim::setClipboardUtf8("HAL");
    press("Insert", {true, false});
    EXPECT_EQ(rowText(2), "  HALlo wereld              ");
    EXPECT_EQ(rowBackgrounds(2), ".....#......................");
    EXPECT_EQ(s.copyText, "l");
}

TEST_F(Selection, CopyAndPasteInsideTheNoteKeepEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    copyToClipboard(all);
    EXPECT_EQ(clipboardText(), all);
}

// The clipboard once carried the bytes 1 to 31 and 127 as control characters, so another
// program got controls (or nothing) where the page shows a face or a house, and a surrogate
// pair pasted as two question marks.
TEST_F(Selection, ClipboardCarriesThePicturesThePageShows) {
    const struct {
        std::string bytes, utf8;
    } pictures[] = {
        {"\x01\x02\x03", "\u263A\u263B\u2665"},
        {"\x0B\x0C\x0E\x1F", "\u2642\u2640\u266B\u25BC"},
        {"a\x7F", "a\u2302"},
        {"\xFE\xFF", "\u25A0\u00A0"},
        {"\t\r\n", "\t\r\n"},   // controls of a print, which no cell holds
    };
    for (const auto& p : pictures) {
        copyToClipboard(p.bytes);
        EXPECT_EQ(sim::clipboardUtf8(), p.utf8) << p.utf8;
        sim::setClipboardUtf8(p.utf8);
        EXPECT_EQ(clipboardText(), p.bytes) << p.utf8;
    }
}

TEST_F(Selection, PasteGivesOneQuestionMarkForEachMissingCharacter) {
    const struct {
        std::string utf8, bytes;
    } texts[] = {
        {"a\U0001F600b", "a?b"},                // a surrogate pair on the clipboard
        {"\u20AC\u2022\u25D8", "???"},          // a euro sign; the pictures no cell holds
        {"x\ty\r\n\a", "x\ty\r\n\a"},          // controls stay controls
    };
    for (const auto& t : texts) {
        sim::setClipboardUtf8(t.utf8);
        EXPECT_EQ(clipboardText(), t.bytes) << t.utf8;
    }
}

// The system's clipboard holds zero-terminated text; the stand-in's once kept what followed a
// code 0, so a paste on it gave back bytes that the real window loses.
TEST_F(Selection, ACopyEndsAtACodeZeroAsTheSystemClipboardDoes) {
    copyToClipboard(std::string("ab\0cd", 5));
    EXPECT_EQ(sim::clipboardUtf8(), "ab");
    EXPECT_EQ(clipboardText(), "ab");
}

TEST_F(Selection, ClipboardCarriesUnicodeText) {
    copyToClipboard("kopi\x89ren");
    EXPECT_EQ(sim::clipboardUtf8(), "kopi\xC3\xABren");
    sim::setClipboardUtf8("\xC3\xAB\xE2\x82\xAC!");   // e-diaeresis, euro sign
    EXPECT_EQ(clipboardText(), "\x89?!");
}

// ---- Pastes: where the text lands, where the caret goes, and that nothing scrolls.

struct PasteCase {
    const char* name;
    int col, row;              // the caret before the paste
    std::string text;
    int firstRow;              // the rows compared, from here on
    std::vector<std::string> rows;
    int caretCol, caretRow;    // after the paste, before drawCaret
};

// A paste that ran below the page once left the caret there (row 16 or 17), and one that
// ended with a line end left it in the margin, where the next keys were shown but never saved;
// such a paste now leaves it on the page. A paste also once split its text into lines of 24
// bytes whatever its line ends, so a text of several lines from an editor ran together, broke
// at CR LF into column 1 of the margin and printed its last line into row 16 below the page.

std::string repeatAlphabet(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
    return out;
}

const std::string blankRow(ScreenCols, ' ');
const std::string xs(PageLineLength, 'x');
const std::string xRow = "  " + xs + "  ";

const PasteCase pasteCases[] = {
    {"EndsBeforeColumn26", 3, 4, "abc", 4, {"  abc                       "}, 6, 4},
    {"EndsOnColumn26", 20, 4, "abcdefg", 4, {"                   abcdefg  ", blankRow}, 3, 5},
    {"RunsPastColumn26", 20, 4, "abcdefghij", 4,
     {"                   abcdefg  ", "  hij                       "}, 6, 5},
    {"ReachesRow15", 3, 14, repeatAlphabet(30), 14,
     {"  abcdefghijklmnopqrstuvwx  ", "  yzabcd                    "}, 9, 15},
    {"RunsPastRow15", 3, 15, repeatAlphabet(30), 15, {"  abcdefghijklmnopqrstuvwx  "}, 3, 15},
    {"EndsOnTheLastCell", 3, 15, repeatAlphabet(24), 15, {"  abcdefghijklmnopqrstuvwx  "},
     3, 15},
    {"ThousandBytesFromRow10", 3, 10, repeatAlphabet(1000), 10,
     {"  abcdefghijklmnopqrstuvwx  ", "  yzabcdefghijklmnopqrstuv  ",
      "  wxyzabcdefghijklmnopqrst  ", "  uvwxyzabcdefghijklmnopqr  ",
      "  stuvwxyzabcdefghijklmnop  ", "  qrstuvwxyzabcdefghijklmn  "}, 3, 15},
    {"ThousandBytesFromRow2StopAfter14Lines", 3, 2, repeatAlphabet(1000), 15,
     {"  abcdefghijklmnopqrstuvwx  "}, 3, 15},
    // Line ends: CR LF, a lone CR and a lone LF each start the next row at column 3.
    {"LinesFromAnEditor", 3, 4, "first line\r\nsecond line\r\nthird line", 4,
     {"  first line                ", "  second line               ",
      "  third line                "}, 13, 6},
    {"EveryKindOfLineEnd", 3, 4, "a\rb\nc\r\n\r\nd", 4,
     {"  a                         ", "  b                         ", "  c                         ",
      blankRow, "  d                         "}, 4, 8},
    {"EndsWithALineEnd", 3, 4, "ab\r\n", 4, {"  ab                        ", blankRow}, 3, 5},
    {"LineStartsMidRow", 20, 4, "abc\nd", 4,
     {"                   abc      ", "  d                         "}, 4, 5},
    {"LongLineWrapsThenBreaks", 20, 4, "abcdefghij\nk", 4,
     {"                   abcdefg  ", "  hij                       ", "  k                         "},
     4, 6},
    {"LineFillingItsRowAddsNoBlankRow", 3, 4, xs + "\ny", 4,
     {xRow, "  y                         "}, 4, 5},
    {"LineEndOnTheLastRowLeavesTheCaretThere", 3, 15, "ab\n", 15, {"  ab                        "},
     5, 15},
    {"LinesBelowThePageAreDropped", 3, 14, "a\n\n\nb", 14, {"  a                         ",
     blankRow}, 4, 14},
    {"FullLastRowThenLineEnds", 3, 14, xs + "\n\n", 14, {xRow, blankRow}, 3, 15},
    {"NoneLaidBelowTheStart", 3, 15, "\n\nz", 15, {blankRow}, 3, 15},
    // The two examples the rule for pastes gives.
    {"ExampleThreeShortLinesFromRow14", 23, 14, "a\nb\nc", 14,
     {"                      a     ", "  b                         "}, 4, 15},
    {"ExampleLineEndThenBell", 3, 2, "abc\n\a", 2,
     {"  abclo wereld              ", blankRow}, 3, 3},
    // Tabs reach the next column 3 + 8k or the row's end; bells and backspaces are left out.
    {"TabsToColumns11And19", 3, 4, "a\tb\tc", 4, {"  a       b       c         "}, 20, 4},
    {"TabToTheRowsEnd", 21, 4, "\tb", 4, {blankRow, "  b                         "}, 4, 5},
    {"TabAtAFullRowsEndGoesOnTheNextRow", 3, 4, xs + "\ty", 4,
     {xRow, "          y                 "}, 12, 5},
    {"TabOnTheLastRowKeepsWhatFits", 19, 15, "\t\tz", 15, {blankRow}, 3, 15},
    {"BellsAndBackspacesLeftOut", 3, 4, "a\a\bb\b", 4, {"  ab                        "}, 5, 4},
    {"OnlyABell", 7, 4, "\a", 4, {blankRow}, 7, 4},
    // F12 can leave the caret in the status row; a paste then starts on the page.
    {"FromTheStatusRow", 10, 1, "xy", 2, {"  xyllo wereld              "}, 5, 2},
};

// Every cell outside the page: row 16 and the side columns, as the fixture painted them.
void expectMarginsBlank() {
    for (int row = 2; row <= ScreenRows; ++row)
        for (int col : {1, 2, ScreenCols - 1, ScreenCols})
            EXPECT_EQ(cellChar(col, row), ' ') << "margin cell " << col << "," << row;
    EXPECT_EQ(rowText(ScreenRows), blankRow);
}

class PasteText : public Selection, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteText, LaysItsLinesIntoThePageOnly) {
    const PasteCase& c = GetParam();
    locate(1, 5);
    printText("top");   // shows whether row 1 ever moved
    sim::setClipboardUtf8(c.text);
    s.caretCol = c.col;
    s.caretRow = c.row;
    pasteText(s);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(rowText(c.firstRow + static_cast<int>(i)), c.rows[i]) << "row " << c.firstRow + i;
    EXPECT_EQ(s.caretCol, c.caretCol);
    EXPECT_EQ(s.caretRow, c.caretRow);
    EXPECT_EQ(s.copyText, c.text);
    EXPECT_EQ(rowText(1), "    top                     ");
    if (c.row > 2 && c.firstRow > 2) {
        EXPECT_EQ(rowText(2), "  hallo wereld              ");
    }
    expectMarginsBlank();
    EXPECT_EQ(s.undoBuffer, "");
}

INSTANTIATE_TEST_SUITE_P(Texts, PasteText, ::testing::ValuesIn(pasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, EmptyClipboardPastesNothingAndLeavesTheCaret) {
    s.caretCol = 7;
    s.caretRow = 2;
    pasteText(s);
    EXPECT_EQ(rowText(2), "  hallo wereld              ");
    EXPECT_EQ(s.caretCol, 7);
    EXPECT_EQ(s.caretRow, 2);
}

// ---- The guard every print that may reach the bottom row goes through.

struct GuardCase {
    const char* name;
    int col;                   // on row 16
    std::string text;
    const char* row16;
    int cursorCol;
    bool whole;
};

const GuardCase guardCases[] = {
    {"TabKeepsTheBlanksThatFit", 25, "\t", "xxxxxxxxxxxxxxxxxxxxxxxx    ", 28, false},
    {"TabWithinTheRow", 3, "\t", "xx      xxxxxxxxxxxxxxxxxxxx", 9, true},
    {"LineFeedDoesNothing", 5, "\n", "xxxxxxxxxxxxxxxxxxxxxxxxxxxx", 5, false},
    {"CarriageReturnGoesToColumn1", 5, "a\rb", "bxxxaxxxxxxxxxxxxxxxxxxxxxxx", 2, true},
    {"LastCellFilledOwesNoScroll", 27, "ab", "xxxxxxxxxxxxxxxxxxxxxxxxxxab", 28, true},
    {"PastTheLastCellIsDropped", 27, "abc", "xxxxxxxxxxxxxxxxxxxxxxxxxxab", 28, false},
};

class PrintWithinScreen : public Selection, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(PrintWithinScreen, PrintsOnRow16WithoutScrolling) {
    const GuardCase& c = GetParam();
    locate(16, 1);
    printText(std::string(ScreenCols, 'x'));
    locate(16, c.col);
    EXPECT_EQ(printWithinScreen(c.text), c.whole);
    EXPECT_EQ(rowText(16), c.row16);
    EXPECT_EQ(cursorRow(), 16);
    EXPECT_EQ(cursorCol(), c.cursorCol);
    printText("z");   // a later print with no locate first must not scroll either
    EXPECT_EQ(rowText(2), "  hallo wereld              ");
}

INSTANTIATE_TEST_SUITE_P(Bytes, PrintWithinScreen, ::testing::ValuesIn(guardCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
