// Marks, the collection into CopyText, copy and paste, on the stand-in window.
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
    int ctrlMarked;
};

const MarkCase markCases[] = {
    {"Shift", {true, false}, "..SSSSS#....................", "hallo ", 0},
    {"Ctrl", {false, true}, "..CCCCC#....................", "hallo", 1},
    {"ShiftAndCtrl", {true, true}, "..CCCCC#....................", "hallo", 1},
};

class MarkWord : public Selection, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkWord, FivePressesOfRightMarkTheWordAndCollectIt) {
    const MarkCase& c = GetParam();
    press("Right", c.held, 5);
    EXPECT_EQ(rowBackgrounds(2), c.backgrounds);
    EXPECT_EQ(rowText(2), "  hallo wereld              ");
    EXPECT_EQ(s.caretCol, 8);
    EXPECT_EQ(s.CopyText, c.copyText);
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
    EXPECT_EQ(s.ctrlMarked, 0);
    EXPECT_EQ(s.CopyText, "hallo");   // the last collection stays until the next one
}

TEST_F(Selection, MarksOfBothColoursAreCollectedTogether) {
    press("Right", {true, false}, 2);
    press("Right", {false, true}, 2);
    EXPECT_EQ(rowBackgrounds(2), "..SSCC#.....................");
    EXPECT_EQ(s.CopyText, "hallo");
}

TEST_F(Selection, CollectionReadsLineByLineFromTheTopWithNothingBetween) {
    locate(3, 3);
    printText("tweede");
    placeCaret(3, 3);
    press("Right", {true, false}, 2);
    press("Up", {true, false});
    EXPECT_EQ(rowBackgrounds(2), "....#.......................");
    EXPECT_EQ(rowBackgrounds(3), "..SSS.......................");
    EXPECT_EQ(s.CopyText, "ltwe");
}

TEST_F(Selection, CtrlCopyRightAfterCtrlMarksCopiesTheWordAndEnds) {
    press("Right", {false, true}, 5);
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "hallo");
    EXPECT_EQ(s.RunState, RunQuitAfterCopy);
}

// The copy takes the collection of the key before it; its own collection, trimmed, is what a
// second copy in a row takes, and that one ends the note.
TEST_F(Selection, ShiftMarksThenCtrlCTwice) {
    press("Right", {true, false}, 5);
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "hallo ");
    EXPECT_EQ(s.RunState, RunQuit);
    EXPECT_EQ(s.ctrlMarked, 1);
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "hallo");
    EXPECT_EQ(s.RunState, RunQuitAfterCopy);
}

TEST_F(Selection, FirstCopyAfterStartPutsTheEmptyText) {
    sim::setClipboardUtf8("earlier");
    press("Insert", {false, true});
    EXPECT_EQ(sim::clipboardUtf8(), "");
    EXPECT_EQ(s.RunState, RunQuit);
}

// The redraw marks the previous caret cell before it keeps each cell's own background, so a
// cell whose caret colours the key printed over ends on the paper it was typed on; the caret
// cell is collected, the typed letters are not.
TEST_F(Selection, CapitalsTypedWithShiftEndOnPaper) {
    press("A", {true, false});
    press("B", {true, false});
    EXPECT_EQ(rowText(2), "  ABllo wereld              ");
    EXPECT_EQ(rowBackgrounds(2), "....#.......................");
    EXPECT_EQ(s.CopyText, "l");
    press("Right", {true, false});
    EXPECT_EQ(rowBackgrounds(2), "....S#......................");
    EXPECT_EQ(s.CopyText, "ll");
}

TEST_F(Selection, CtrlVWithoutShiftPastesNothingAndMarksTheCaretCell) {
    sim::setClipboardUtf8("xyz");
    press("v", {false, true});
    EXPECT_EQ(rowText(2), "  hallo wereld              ");
    EXPECT_EQ(s.caretCol, 3);
    EXPECT_EQ(s.CopyText, "h");
    EXPECT_EQ(s.ctrlMarked, 1);
    EXPECT_EQ(sim::clipboardUtf8(), "xyz");
}

// As with typing, the cell where the paste began was printed over, so it keeps its paper; the
// paste key's own collection replaces the pasted text in CopyText.
TEST_F(Selection, ShiftInsertPastesAndCollectsAfterwards) {
    sim::setClipboardUtf8("HAL");
    press("Insert", {true, false});
    EXPECT_EQ(rowText(2), "  HALlo wereld              ");
    EXPECT_EQ(rowBackgrounds(2), ".....#......................");
    EXPECT_EQ(s.CopyText, "l");
}

TEST_F(Selection, CopyAndPasteInsideTheNoteKeepEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    copyToClipboard(all);
    EXPECT_EQ(clipboardText(), all);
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
// such a paste now leaves it at column 3 of row 15.

std::string repeatAlphabet(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
    return out;
}

const std::string blankRow(ScreenCols, ' ');

const PasteCase pasteCases[] = {
    {"EndsBeforeColumn26", 3, 4, "abc", 4, {"  abc                       "}, 6, 4},
    {"EndsOnColumn26", 20, 4, "abcdefg", 4, {"                   abcdefg  ", blankRow}, 3, 5},
    {"RunsPastColumn26", 20, 4, "abcdefghij", 4,
     {"                   abcdefg  ", "  hij                       "}, 6, 5},
    {"ReachesRow15", 3, 14, repeatAlphabet(30), 14,
     {"  abcdefghijklmnopqrstuvwx  ", "  yzabcd                    ", blankRow}, 9, 15},
    {"ReachesRow16", 3, 15, repeatAlphabet(30), 15,
     {"  abcdefghijklmnopqrstuvwx  ", "  yzabcd                    "}, 3, 15},
    {"FillsRow16ToColumn26", 3, 15, repeatAlphabet(48), 15,
     {"  abcdefghijklmnopqrstuvwx  ", "  yzabcdefghijklmnopqrstuv  "}, 3, 15},
    {"HoldsCrLf", 3, 4, "ab\r\ncd", 4, {"  ab                        ", "cd                          "},
     3, 5},
    {"EndsWithCrLfInTheMargin", 3, 4, "ab\r\n", 4,
     {"  ab                        ", blankRow}, 3, 15},
    {"CrLfOnRow16DropsTheRest", 3, 15, repeatAlphabet(24) + "xy\r\nzz", 15,
     {"  abcdefghijklmnopqrstuvwx  ", "  xy                        "}, 3, 15},
    {"ThousandBytesFromRow10", 3, 10, repeatAlphabet(1000), 10,
     {"  abcdefghijklmnopqrstuvwx  ", "  yzabcdefghijklmnopqrstuv  ",
      "  wxyzabcdefghijklmnopqrst  ", "  uvwxyzabcdefghijklmnopqr  ",
      "  stuvwxyzabcdefghijklmnop  ", "  qrstuvwxyzabcdefghijklmn  ",
      "  opqrstuvwxyzabcdefghijkl  "}, 3, 15},
    {"ThousandBytesFromRow2StopAfter14Lines", 3, 2, repeatAlphabet(1000), 15,
     {"  abcdefghijklmnopqrstuvwx  ", blankRow}, 3, 15},
};

class PasteText : public Selection, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteText, LandsLineByLineAndNeverScrolls) {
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
    EXPECT_EQ(s.CopyText, c.text);
    EXPECT_EQ(rowText(1), "    top                     ");
    if (c.row > 2) {
        EXPECT_EQ(rowText(2), "  hallo wereld              ");
    }
    EXPECT_EQ(s.UndoBuffer, "");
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
