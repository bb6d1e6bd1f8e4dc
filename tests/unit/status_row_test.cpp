// The status row (page counter, on-top marks) and the help page, through the running note.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

// One string per screen row, 28 cells wide, with two blanks at either end: the page's own text
// fills columns 3 to 26 of rows 2 to 15. The caret's row splits its literal after \xFF because the
// hex escape would otherwise take in the E of Esc.
const char* const HelpRows[] = {
    "                            ",
    "  Vintu v1.06 Notitieblok.  ",
    "  Ga met Page Down/Up naar  ",
    "  de volgende/vorige blad-  ",
    "  zijde. Home is de teller  ",
    "  aan/uit. Ook selecteren,  ",
    "  kopi\x89ren en plakken kan.  ",
    "  Heb je XP of een Classic  ",
    "  Shell Startmenu, zet dan  ",
    "  vintu.exe direct d'r in.  ",
    "  F3 is Altijd vooraan, en  ",
    "  F2 niet, werkt ook met R  ",
    "  muiskey. F12 is herstel.  ",
    ("  Programma afsluiten:\xFF" "Esc  "),
    "  of de middelste muiskey.  ",
    "                            ",
};

Colour foregroundAt(int col, int row) { return sim::screen()->cellForeground(col, row); }

// A file of `pages` pages showing page `shown`.
void writePages(const TempFolder& dir, int pages, int shown) {
    // A page takes 15 records, its caret record and 14 text rows, so the third header value is the
    // shown page's first record, counted from 1 after the header: page 1 gives 1, page 2 gives 16,
    // page 12 gives 166.
    std::string bytes = recordLine({CentreX, CentreY, 15 * shown - 14});
    for (int k = 1; k <= pages; ++k) bytes += pageBytes(3, 2, {"page " + std::to_string(k)});
    writeFileBytes(dir.noteFile(), bytes);
}

TEST(HelpPage, ANewFileShowsItWithTheCaretBeforeEsc) {
    TempFolder dir;
    play({}, {.appdata = dir.path()});
    for (int row = 1; row <= 16; ++row) EXPECT_EQ(screenRow(row), HelpRows[row - 1]) << "row " << row;
    // The caret shows as a cell with its two colours swapped, so both are checked. Twenty
    // characters from column 3 on put the \xFF byte under it at column 23.
    EXPECT_EQ(cellBackground(23, 14), TextColour);
    EXPECT_EQ(foregroundAt(23, 14), PaperColour);
}

// The help page is a fixed text: a version set in the build and not written into it fails here.
TEST(HelpPage, NamesTheVersionOfTheBuild) {
    TempFolder dir;
    play({}, {.appdata = dir.path()});
    // The macro must be a string literal for the three pieces to join. With 1.06 the text takes
    // exactly the 24 cells of a row.
    EXPECT_EQ(screenRow(2), pageRow("Vintu v" VINTU_PRODUCT_VERSION " Notitieblok."));
}

TEST(HelpPage, TypingOnTheCaretReplacesTheByteBeforeEsc) {
    TempFolder dir;
    play(steps({"text !"}), {.appdata = dir.path()});
    EXPECT_EQ(screenRow(14), "  Programma afsluiten:!Esc  ");
    // The 48 bytes skipped are the header and the page's caret record, 24 each; row 14 lies 12
    // rows below the first text row, row 2.
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(48 + 12 * 24, 24), "Programma afsluiten:!Esc");
}

struct CounterCase {
    const char* what;
    int pages, shown;
    std::vector<std::string> script;
    std::string row1;
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.what; }

class CounterTest : public testing::TestWithParam<CounterCase> {};

TEST_P(CounterTest, ShowsThePageNumberFromColumn13) {
    const CounterCase& c = GetParam();
    TempFolder dir;
    writePages(dir, c.pages, c.shown);
    play(steps(c.script), {.appdata = dir.path()});
    EXPECT_EQ(screenRow(1), c.row1);
    // Shown, the counter runs from column 13 to the blank after its digits; blanked, six
    // blanks from column 13 take the page's colours.
    const bool shown = c.row1[13] != ' ';
    // Columns count from 1 and string indexes from 0, so + 2 reaches the blank after the last
    // digit: "1" ends at index 13 and gives column 15, "12" gives 16.
    const int lastCol = shown ? int(c.row1.find_last_not_of(' ')) + 2 : 18;
    for (int col = 13; col <= lastCol; ++col)
        EXPECT_EQ(foregroundAt(col, 1), shown ? StatusColour : TextColour) << col;
}

// The counter is off at the start, so each script begins with Home. In the last case Next on page
// 9 of 9 adds page 10, and the number grows to two digits.
INSTANTIATE_TEST_SUITE_P(
    StatusRow, CounterTest,
    testing::Values(
        CounterCase{"page 1", 1, 1, {"Home"}, "             1              "},
        CounterCase{"page 3", 3, 3, {"Home"}, "             3              "},
        CounterCase{"page 12", 12, 12, {"Home"}, "             12             "},
        CounterCase{"Home again removes it", 3, 3, {"Home", "Home"}, "                            "},
        CounterCase{"Page Down shows the new number", 3, 2, {"Home", "Next"}, "             3              "},
        CounterCase{"Page Up shows the new number", 3, 2, {"Home", "Prior"}, "             1              "},
        CounterCase{"F1 shows 1", 3, 3, {"Home", "F1"}, "             1              "},
        CounterCase{"a new page at the end", 9, 9, {"Home", "Next"}, "             10             "}),
    cases::namedBy(&CounterCase::what));

TEST(StatusRow, OnTopShowsAStarInColumns2And27) {
    TempFolder dir;
    writePages(dir, 1, 1);
    // The x lands in the page at (3, 2), so after typing row 1 must still hold just the two marks.
    play(steps({"F3", "text x"}), {.appdata = dir.path()});
    EXPECT_TRUE(sim::windowFlags() & StayOnTop);
    EXPECT_EQ(screenRow(1), " *                        * ");
    EXPECT_EQ(foregroundAt(2, 1), StatusColour);
    EXPECT_EQ(foregroundAt(27, 1), StatusColour);
    EXPECT_EQ(cellBackground(2, 1), PaperColour);
}

TEST(StatusRow, BackToAnOrdinaryWindowTheStarsAreGone) {
    TempFolder dir;
    writePages(dir, 1, 1);
    play(steps({"F3", "F2"}), {.appdata = dir.path()});
    EXPECT_FALSE(sim::windowFlags() & StayOnTop);
    EXPECT_EQ(screenRow(1), "                            ");
}

}  // namespace
