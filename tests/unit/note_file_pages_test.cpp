// The note file as the running note leaves it: a new file, the records, paging, the help page
// as page 1, and the faults the file handling mends (never truncated, damaged headers).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "display/sim/sim.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

// The stand-in's window opens centred on its 1024 x 768 monitor.
constexpr int OpenX = CentreX, OpenY = CentreY;

const std::string HelpText =   // the 14 help lines without their two leading blanks
    "Vintu v1.06 Notitieblok."
    "Ga met Page Down/Up naar"
    "de volgende/vorige blad-"
    "zijde. Home is de teller"
    "aan/uit. Ook selecteren,"
    "kopi\x89ren en plakken kan."
    "Heb je XP of een Classic"
    "Shell Startmenu, zet dan"
    "vintu.exe direct d'r in."
    "F3 is Altijd vooraan, en"
    "F2 niet, werkt ook met R"
    "muiskey. F12 is herstel."
    "Programma afsluiten:\xFF" "Esc"
    "of de middelste muiskey.";

std::string header(int x, int y, int pageRecord) { return recordLine({x, y, pageRecord}); }

Outcome playIn(const TempFolder& dir, const std::vector<Step>& s, RunOptions run = {}) {
    run.appdata = dir.path();
    return play(s, run);
}

bool caretAt(int col, int row) { return cellBackground(col, row) == TextColour; }

TEST(NewNoteFile, HoldsHeaderCursorRecordAndHelpTextAfterTheFirstPass) {
    TempFolder dir;
    std::string afterFirstSave;
    RunOptions run{.afterPass = [&](int pass) {
        if (pass == 2) afterFirstSave = fileBytes(dir.noteFile());
    }};
    Outcome out = playIn(dir, {}, run);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(afterFirstSave.size(), 384u);
    EXPECT_EQ(afterFirstSave, header(OpenX, OpenY, 1) + recordLine({0, 0}) + HelpText);
    EXPECT_EQ(afterFirstSave.substr(48, 24), "Vintu v1.06 Notitieblok.");
    // At the end the cursor record holds the help page's caret.
    EXPECT_EQ(fileBytes(dir.noteFile()), header(OpenX, OpenY, 1) + recordLine({23, 14}) + HelpText);
}

TEST(NewNoteFile, AFileShorterThanOneRecordIsSetUpInPlace) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), "12 34");
    playIn(dir, {});
    EXPECT_EQ(fileBytes(dir.noteFile()), header(OpenX, OpenY, 1) + recordLine({23, 14}) + HelpText);
}

// The note goes from page 1 to page 2 and moves the caret to (5, 3), so at Esc it writes the
// worked example's header and page 2's cursor record itself.
TEST(NoteFileRecords, WorkedExampleIsWrittenByteForByte) {
    TempFolder dir;
    const std::string page1 = pageBytes(3, 2, {"one"}), lines2 = pageBytes(3, 2, {"", "two"});
    writeFileBytes(dir.noteFile(), header(100, 200, 1) + page1 + lines2);
    int x = 0, y = 0;
    Outcome out = playIn(dir, steps({"Next", "Down", "Right", "Right"}),
                         {.whenDone = [&] { sim::windowPos(x, y); }});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(screenRow(3), "  two                       ");
    EXPECT_TRUE(caretAt(5, 3));
    const std::string bytes = fileBytes(dir.noteFile());
    EXPECT_EQ(bytes.substr(0, 24), "100 200 16            \r\n");
    EXPECT_EQ(bytes.substr(384, 24), "5 3                   \r\n");
    EXPECT_EQ(bytes, header(100, 200, 16) + page1 + pageBytes(5, 3, {"", "two"}));
}

TEST(NoteFileRecords, NegativeWindowPositionReadsBackUnchanged) {
    TempFolder dir;
    const std::string file = header(-50, -20, 1) + pageBytes(3, 2);
    writeFileBytes(dir.noteFile(), file);
    int x = 0, y = 0;
    playIn(dir, {}, {.whenDone = [&] { sim::windowPos(x, y); }});
    EXPECT_EQ(x, -50);
    EXPECT_EQ(y, -20);
    EXPECT_EQ(fileBytes(dir.noteFile()), file);
}

TEST(NoteFileRecords, CodeAbove127IsStoredAsOneByteAndShownAgain) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), header(OpenX, OpenY, 1) + pageBytes(3, 2));
    playIn(dir, steps({"text ë"}));
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(48, 2), "\x89 ");
    playIn(dir, {});
    EXPECT_EQ(screenRow(2), "  \x89                         ");
}

class Paging : public testing::Test {
protected:
    void SetUp() override {
        writeFileBytes(dir.noteFile(), header(OpenX, OpenY, 1) + pageBytes(5, 3, {"", "hello"}));
    }
    TempFolder dir;
};

TEST_F(Paging, PageDownOnTheLastPageAddsABlankPage) {
    std::string rows;
    playIn(dir, steps({"Next"}), {.whenDone = [&] {
        for (int row = 2; row <= 15; ++row) rows += screenRow(row);
    }});
    EXPECT_EQ(rows, std::string(14 * 28, ' '));
    EXPECT_TRUE(caretAt(3, 2));
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 24u + 360 + 360);
    EXPECT_EQ(bytes.substr(384), pageBytes(3, 2));
    EXPECT_EQ(bytes.substr(0, 24), header(OpenX, OpenY, 16));
}

TEST_F(Paging, PageDownThenUpBringsBackTextAndCaret) {
    playIn(dir, steps({"Next", "Prior"}));
    EXPECT_EQ(screenRow(3), "  hello                     ");
    EXPECT_TRUE(caretAt(5, 3));
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(0, 24), header(OpenX, OpenY, 1));
}

TEST_F(Paging, PageUpOnPageOneShowsItAgainAsTheFileHoldsIt) {
    playIn(dir, steps({"text j", "Prior"}));
    EXPECT_EQ(screenRow(3), "  hejlo                     ");
    EXPECT_TRUE(caretAt(6, 3));
    EXPECT_EQ(fileBytes(dir.noteFile()).size(), 384u);
}

// F1 keeps page 1's own text as a new last page (here page 6) before the help takes its place.
TEST_F(Paging, HelpOnPageFiveBecomesPageOneAndPageFiveComesBack) {
    playIn(dir, steps(joined({repeated("Next", 4), {"text q", "F1"}})));
    std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 24u + 6 * 360);
    EXPECT_EQ(bytes.substr(48, 336), HelpText);
    EXPECT_EQ(bytes.substr(24 + 4 * 360 + 24, 2), "q ");
    EXPECT_EQ(bytes.substr(24 + 5 * 360), pageBytes(3, 2, {"", "hello"}));
    EXPECT_EQ(bytes.substr(0, 24), header(OpenX, OpenY, 1));

    playIn(dir, steps(repeated("Next", 4)));
    EXPECT_EQ(screenRow(2), "  q                         ");
    EXPECT_TRUE(caretAt(3, 2));   // page 5's cursor record is the one it got when it was added
}

// A damaged header in a file with pages is read as far as it reads; a page it names that the
// file does not hold is page 1, so page 1 keeps its text and the file does not grow.
struct DamagedHeader {
    std::string header;
    std::string shownRow2;
};

class DamagedHeaderTest : public testing::TestWithParam<DamagedHeader> {};

TEST_P(DamagedHeaderTest, ShowsAHeldPageAndLeavesThePagesAlone) {
    TempFolder dir;
    std::string pages = pageBytes(3, 2, {"page one"}) + pageBytes(3, 2, {"page two"});
    std::string head = GetParam().header;
    head.resize(22, ' ');
    writeFileBytes(dir.noteFile(), head + "\r\n" + pages);
    playIn(dir, {});
    EXPECT_EQ(screenRow(2), GetParam().shownRow2);
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 24u + 720);
    EXPECT_EQ(bytes.substr(24), pages);
}

INSTANTIATE_TEST_SUITE_P(
    NoteFile, DamagedHeaderTest,
    testing::Values(DamagedHeader{"400 256 16", "  page two                  "},
                    DamagedHeader{"400 256 7", "  page one                  "},
                    DamagedHeader{"400 256 0", "  page one                  "},
                    DamagedHeader{"400 256 -14", "  page one                  "},
                    DamagedHeader{"400 256 31", "  page one                  "},
                    DamagedHeader{"400 256 9999991", "  page one                  "},
                    DamagedHeader{"4%0 256 16", "  page two                  "},   // 4, 256, 16
                    DamagedHeader{"######################", "  page one                  "}),
    cases::namedBy(&DamagedHeader::header));

// A damaged cursor record once moved its page's text: a record whose line end is missing or
// comes early had the page read from the wrong bytes, and the next save stored them as the
// page; a record that begins with a line end had Page Down write a blank page over its page.
struct DamagedCursorRecord {
    const char* what;
    int page;                  // the page whose cursor record is damaged
    std::string record;        // its 24 bytes
    std::vector<std::string> script;
    std::string shownRow2;
};

void PrintTo(const DamagedCursorRecord& c, std::ostream* os) { *os << c.what; }

class DamagedCursorRecordTest : public testing::TestWithParam<DamagedCursorRecord> {};

TEST_P(DamagedCursorRecordTest, LeavesEveryPagesTextInPlace) {
    const DamagedCursorRecord& c = GetParam();
    TempFolder dir;
    std::string pages = pageBytes(3, 2, {"page one"}) + pageBytes(3, 2, {"page two"});
    pages.replace(360 * (c.page - 1), 24, c.record);
    writeFileBytes(dir.noteFile(), header(OpenX, OpenY, 1) + pages);
    playIn(dir, steps(c.script));
    EXPECT_EQ(screenRow(2), c.shownRow2);
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 24u + 720);
    EXPECT_EQ(bytes.substr(48, 336), pages.substr(24, 336));
    EXPECT_EQ(bytes.substr(408), pages.substr(384));
}

INSTANTIATE_TEST_SUITE_P(
    NoteFile, DamagedCursorRecordTest,
    testing::Values(
        DamagedCursorRecord{"no line end", 1, "3 2" + std::string(19, ' ') + "\r ", {},
                            pageRow("page one")},
        DamagedCursorRecord{"an early line end", 1, "3 2\r\n" + std::string(19, ' '), {},
                            pageRow("page one")},
        DamagedCursorRecord{"a line end first, paged to", 2, "\n" + std::string(23, ' '), {"Next"},
                            pageRow("page two")}),
    cases::namedBy(&DamagedCursorRecord::what));

// Makes the file impossible to open for writing, also for the superuser; false when the
// system offers no way to.
bool makeReadOnly(const std::string& path) {
    chmod(path.c_str(), 0444);
    if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
        std::fclose(f);
        if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0) return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (f) std::fclose(f);
    return f == nullptr;
}

void makeWritable(const std::string& path) {
    int ignored = std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
    (void)ignored;
    chmod(path.c_str(), 0644);
}

// A file that cannot be opened for writing was once created anew, and so emptied.
TEST(ReadOnlyNoteFile, IsShownAndNeverTruncated) {
    TempFolder dir;
    const std::string file = header(OpenX, OpenY, 1) + pageBytes(4, 2, {"keep me"});
    writeFileBytes(dir.noteFile(), file);
    if (!makeReadOnly(dir.noteFile())) GTEST_SKIP() << "no read-only file here";
    std::string typed;
    playIn(dir, steps({"text K", "Next"}), {.afterPass = [&](int pass) {
        if (pass == 2) typed = screenRow(2);
    }});
    makeWritable(dir.noteFile());
    EXPECT_EQ(typed, "  kKep me                   ");
    EXPECT_EQ(fileBytes(dir.noteFile()), file);
}

}  // namespace
