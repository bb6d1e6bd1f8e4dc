// Typing over the page, the caret's ring of cells, and undo, through the running note.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "display/sim/sim.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

// Every test starts on page 1 of this file with the caret at (col, row).
const std::vector<std::string> Lines = {
    "abcdefghijklmnopqrstuvwx", "ABCDEFGHIJKLMNOPQRSTUVWX", "the third line of text!!", "0123456789", "",
    "",  "", "", "", "", "", "", "", "last line of the page  Z"};

// Positions are screen cells: the text lies in columns 3 to 26 of rows 2 to 15, so Lines[0] is on
// row 2 and "0123456789" on row 5. With `rows` empty, a case checks the caret's place but no text.
struct TypingCase {
    const char* what;
    int col, row;                          // the caret at the start
    std::vector<std::string> script;
    int endCol, endRow;                    // the caret at the end
    std::vector<std::pair<int, std::string>> rows;   // screen rows expected at the end
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypingCase; without it a failure would print the raw bytes of the case.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.what; }

class TypingTest : public testing::TestWithParam<TypingCase> {};

TEST_P(TypingTest, MovesTheCaretAndChangesTheCells) {
    const TypingCase& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.noteFile(),
                   recordLine({CentreX, CentreY, 1}) + pageBytes(c.col, c.row, Lines));
    Outcome out = play(steps(c.script), {.appdata = dir.path()});
    EXPECT_EQ(out.exitCode, 0);
    // False here means the whole script was played before the note closed; the Escape test below
    // expects the opposite.
    EXPECT_FALSE(out.endedEarly);
    EXPECT_EQ(cellBackground(c.endCol, c.endRow), TextColour) << "caret not at " << c.endCol << "," << c.endRow;
    for (const auto& [row, text] : c.rows) EXPECT_EQ(screenRow(row), text) << "row " << row;
}

// F12 steps the caret back one cell and puts the last overwritten character there, wherever the
// caret is by then. With X typed over c at (5, 2) and Backspace returning to (5, 2), F12 writes c
// at (4, 2), over b. Its step also differs from Left's: from (3, 2) it goes to (26, 1) in the
// status row, not to (26, 15). Tab at column 3 blanks columns 3 to 8, yet the caret moves just to
// column 4.
INSTANTIATE_TEST_SUITE_P(
    Typing, TypingTest,
    testing::Values(
        TypingCase{"typing at column 26 goes to the next row", 26, 5, {"text !"}, 3, 6,
                   {{5, "  0123456789             !  "}}},
        TypingCase{"typing at column 26 of row 15 stays on row 15", 26, 15, {"text !", "text ?"}, 4, 15,
                   {{15, "  ?ast line of the page  !  "}}},
        TypingCase{"Enter goes to column 3 of the next row", 10, 5, {"Return"}, 3, 6, {}},
        TypingCase{"Enter on row 15 stays on row 15", 10, 15, {"Return"}, 3, 15, {}},
        TypingCase{"Backspace on column 3 of row 2 blanks its column 26", 3, 2, {"BackSpace"}, 26, 2,
                   {{2, "  abcdefghijklmnopqrstuvw   "}}},
        TypingCase{"Backspace on column 3 of row 5 blanks column 26 above", 3, 5, {"BackSpace"}, 26, 4,
                   {{4, pageRow("the third line of text!")}}},
        TypingCase{"Backspace inside a row", 6, 3, {"BackSpace"}, 5, 3,
                   {{3, "  AB DEFGHIJKLMNOPQRSTUVWX  "}}},
        TypingCase{"Left from (3, 2) lands on (26, 15)", 3, 2, {"Left"}, 26, 15, {}},
        TypingCase{"Right from (26, 15) lands on (3, 2)", 26, 15, {"Right"}, 3, 2, {}},
        TypingCase{"Ctrl+Left wraps to the row above", 3, 6, {"ctrl+Left"}, 26, 5, {}},
        TypingCase{"Ctrl+Right wraps to the row below", 26, 6, {"ctrl+Right"}, 3, 7, {}},
        TypingCase{"Up from row 2 lands on row 15", 7, 2, {"Up"}, 7, 15, {}},
        TypingCase{"Down from row 15 lands on row 2", 7, 15, {"Down"}, 7, 2, {}},
        TypingCase{"Ctrl+Up and Ctrl+Down do not move", 7, 5, {"ctrl+Up", "ctrl+Down"}, 7, 5, {}},
        TypingCase{"F12 with nothing overwritten changes nothing", 5, 2, {"F12"}, 5, 2,
                   {{2, "  abcdefghijklmnopqrstuvwx  "}}},
        TypingCase{"F12 puts typing back in place", 5, 2, {"text X", "text Y", "F12", "F12"}, 5, 2,
                   {{2, "  abcdefghijklmnopqrstuvwx  "}}},
        TypingCase{"Backspace is not undone", 5, 2, {"text X", "BackSpace", "F12"}, 4, 2,
                   {{2, "  ac defghijklmnopqrstuvwx  "}}},
        TypingCase{"F12 after paging puts the other page's character here", 5, 2,
                   {"text X", "Next", "F12"}, 26, 1, {{1, "                         c  "}}},
        TypingCase{"F12 from (3, 2) steps into the status row", 4, 2, {"text X", "Left", "Left", "F12"}, 26, 1,
                   {{1, "                         b  "}, {2, "  aXcdefghijklmnopqrstuvwx  "}}},
        TypingCase{"Ctrl+letter types its control byte", 3, 5, {"ctrl+a"}, 4, 5,
                   {{5, pageRow("\x01" "123456789")}}},
        TypingCase{"Tab prints blanks to the tab stop and advances one cell", 3, 5, {"Tab"}, 4, 5,
                   {{5, pageRow("      6789")}}},
        TypingCase{"Ctrl+Return prints a line feed and advances one cell", 3, 5, {"ctrl+Return"}, 4, 5,
                   {{5, pageRow("0123456789")}}}),
    cases::namedBy(&TypingCase::what));

TEST(Undo, KeepsTheLast256OverwrittenCharacters) {
    TempFolder dir;
    // The 14 full rows give 336 cells, so 257 characters from (3, 2) end at column 19 of row 12.
    // They stay clear of row 15, where typing past column 26 would start the same row again and
    // overwrite its own characters.
    std::vector<std::string> page(14, "abcdefghijklmnopqrstuvwx");
    writeFileBytes(dir.noteFile(), recordLine({CentreX, CentreY, 1}) + pageBytes(3, 2, page));
    play(steps(joined({repeated("text .", 257), repeated("F12", 257)})), {.appdata = dir.path()});
    // The first character's undo entry has been pushed out by the 257th, so the dot at (3, 2)
    // stays. The last F12 finds nothing left to restore and leaves the caret at (4, 2).
    EXPECT_EQ(screenRow(2), "  .bcdefghijklmnopqrstuvwx  ");
    EXPECT_EQ(screenRow(12), "  abcdefghijklmnopqrstuvwx  ");
    EXPECT_EQ(cellBackground(4, 2), TextColour);
}

TEST(Escape, TypesNothingAndEndsTheNote) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), recordLine({CentreX, CentreY, 1}) + pageBytes(3, 2, Lines));
    // The step after Escape is there to be left unplayed: it makes endedEarly true, and a 2 in the
    // file would show that the note had gone on.
    Outcome out = play(steps({"text 1", "Escape", "text 2"}), {.appdata = dir.path()});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.endedEarly);
    const std::string bytes = fileBytes(dir.noteFile());
    // Bytes 24 to 47 are the page's caret record, after the header. It holds the caret's place
    // after the 1 was typed at (3, 2), so ending with Escape saves both caret and text.
    EXPECT_EQ(bytes.substr(24, 24), recordLine({4, 2}));
    EXPECT_EQ(bytes.substr(48, 24), "1bcdefghijklmnopqrstuvwx");
}

TEST(BellByte, BeepsAndStillAdvancesTheCaret) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), recordLine({CentreX, CentreY, 1}) + pageBytes(3, 5, Lines));
    play(steps({"ctrl+g"}), {.appdata = dir.path()});
    EXPECT_EQ(sim::beepCount(), 1);
    // The row is as it was written: the bell byte leaves the 0 under it in place, unlike Ctrl+A,
    // whose byte replaces that character.
    EXPECT_EQ(screenRow(5), "  0123456789                ");
    EXPECT_EQ(cellBackground(4, 5), TextColour);
}

}  // namespace
