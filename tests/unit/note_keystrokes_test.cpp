// Typed text always reaches the file: the faults found by attacking the running note (a kill
// before the first Esc, a paste past the last line, a file over 2 GiB, a record without a line
// end) and the bytes a cell cannot hold. Each test names the fault it guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

constexpr int OpenX = CentreX, OpenY = CentreY;   // where the stand-in's window opens
constexpr long long PageSize = 360;

std::string header(int pageRecord) { return recordLine({OpenX, OpenY, pageRecord}); }

// The file offset of a page cell: the page's cursor record, then 24 bytes a row.
long long cellOffset(int pageRecord, int col, int row) {
    return 24LL * pageRecord + 24 + (row - 2) * 24 + (col - 3);
}

Outcome playIn(const TempFolder& dir, const std::vector<Step>& s, RunOptions run = {}) {
    run.appdata = dir.path();
    return play(s, run);
}

// ---- A kill before the first Esc left page 1's cursor record at 0 0: every later start put
// the caret below the page, typed there and saved nothing, and wrote the bad place back.

TEST(KilledBeforeTheFirstEsc, TheNextStartSavesWhatIsTyped) {
    TempFolder first, second;
    std::string leftByTheKill;
    playIn(first, {}, {.afterPass = [&](int pass) {
        if (pass == 2) leftByTheKill = fileBytes(first.noteFile());
    }});
    ASSERT_EQ(leftByTheKill.substr(24, 24), recordLine({0, 0}));
    writeFileBytes(second.noteFile(), leftByTheKill);
    playIn(second, steps({"a", "b", "c"}));
    const std::string bytes = fileBytes(second.noteFile());
    EXPECT_EQ(bytes.substr(48, 3), "abc");
    EXPECT_EQ(bytes.substr(24, 24), recordLine({6, 2}));
    EXPECT_EQ(bytes.size(), 384u);
}

struct CursorRecordCase {
    std::string record;   // the 22 bytes before the line end
    int col, row;         // where the first typed key lands
};

void PrintTo(const CursorRecordCase& c, std::ostream* os) { *os << '"' << c.record << '"'; }

class CursorRecordTest : public testing::TestWithParam<CursorRecordCase> {};

TEST_P(CursorRecordTest, OutsideThePageTheCaretStartsAtColumn3OfRow2) {
    const CursorRecordCase& c = GetParam();
    TempFolder dir;
    std::string record = c.record;
    record.resize(22, ' ');
    writeFileBytes(dir.noteFile(), header(1) + record + "\r\n" + std::string(336, '.'));
    playIn(dir, steps({"text Q"}));
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 384u);
    EXPECT_EQ(bytes[cellOffset(1, c.col, c.row)], 'Q');
    EXPECT_EQ(std::count(bytes.begin() + 48, bytes.end(), 'Q'), 1);
}

INSTANTIATE_TEST_SUITE_P(
    NoteFile, CursorRecordTest,
    testing::Values(CursorRecordCase{"0 0", 3, 2},     // left by a kill before the first Esc
                    CursorRecordCase{"4 16", 3, 2},    // written back by that fault
                    CursorRecordCase{"7 16", 3, 2},
                    CursorRecordCase{"2 5", 3, 2},     // the margin
                    CursorRecordCase{"27 5", 3, 2},
                    CursorRecordCase{"3 1", 3, 2},     // the status row
                    CursorRecordCase{"x y", 3, 2},     // unreadable
                    CursorRecordCase{"", 3, 2},
                    CursorRecordCase{"3 2", 3, 2},     // inside: used as it stands
                    CursorRecordCase{"26 15", 26, 15},
                    CursorRecordCase{"12 9", 12, 9}),
    cases::namedBy(&CursorRecordCase::record));

// ---- A paste that ran past the last line left the caret on row 16 or 17; the next keys were
// shown but never saved.

TEST(PastePastTheLastLine, LeavesTheCaretWhereTheNextKeysAreSaved) {
    TempFolder dir;
    playIn(dir, steps({"shift+Insert", "text Z", "text Y"}),
           {.clipboard = std::string(3000, 'x')});
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 384u);
    EXPECT_EQ(bytes.substr(cellOffset(1, 3, 15), 24), "ZY" + std::string(22, 'x'));
    EXPECT_EQ(bytes.substr(24, 24), recordLine({5, 15}));
}

// ---- Over 2 GiB the Windows runtime's 32-bit positions read the file as empty, and page 1
// was set up anew with the help text (tests/e2e shows that fault under Wine; here positions
// were always 64-bit, and these keep them so). The file is sparse: its pages are written, the
// rest is a hole.

std::string bytesAt(const std::string& path, long long offset, int count) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::string bytes(count, '\0');
    in.read(bytes.data(), count);
    return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
}

void writeAt(const std::string& path, long long offset, const std::string& bytes) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

long long sizeOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long long>(in.tellg()) : -1;
}

// A page whose cursor record lies past 2 GiB: 15k + 1 with 24 (15k + 1) > 2^31.
constexpr int FarPage = 15 * 5965300 + 1;

TEST(FileOver2GiB, KeepsPageOneAndItsHeader) {
    TempFolder dir;
    const std::string page1 = pageBytes(3, 2, {"page one"});
    writeFileBytes(dir.noteFile(), header(1) + page1);
    writeAt(dir.noteFile(), 24LL * FarPage, pageBytes(3, 2));
    const long long size = sizeOf(dir.noteFile());
    ASSERT_GT(size, 1LL << 31);
    playIn(dir, steps({"text Q"}));
    EXPECT_EQ(sizeOf(dir.noteFile()), size);
    EXPECT_EQ(bytesAt(dir.noteFile(), 0, 24), header(1));
    EXPECT_EQ(bytesAt(dir.noteFile(), 24, 360), pageBytes(4, 2, {"Qage one"}));
}

TEST(FileOver2GiB, ShowsAndSavesAPageBeyond2GiBAndAddsOneAfterIt) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), header(FarPage) + pageBytes(3, 2, {"page one"}));
    writeAt(dir.noteFile(), 24LL * FarPage, pageBytes(5, 3, {"", "far away"}));
    const long long size = sizeOf(dir.noteFile());
    std::string row3;
    playIn(dir, steps({"text Q", "Next"}), {.afterPass = [&](int pass) {
        if (pass == 2) row3 = screenRow(3);
    }});
    EXPECT_EQ(row3, pageRow("faQ away"));
    EXPECT_EQ(sizeOf(dir.noteFile()), size + PageSize);
    EXPECT_EQ(bytesAt(dir.noteFile(), 0, 24), header(FarPage + 15));
    EXPECT_EQ(bytesAt(dir.noteFile(), 24LL * FarPage, 360), pageBytes(6, 3, {"", "faQ away"}));
    EXPECT_EQ(bytesAt(dir.noteFile(), 24LL * (FarPage + 15), 360), pageBytes(3, 2));
    EXPECT_EQ(bytesAt(dir.noteFile(), 24, 360), pageBytes(3, 2, {"page one"}));
}

// ---- A record without a line end had the reader run on to the next LF, through the page's
// lines and on through the file (12 s and 227 MB for 200 MB without one). A record is at most
// its 24 bytes: here the blank cursor record's numbers once came from the page's first line.

TEST(RecordWithoutLineEnd, EndsWithItsOwnBytes) {
    TempFolder dir;
    const std::string page = std::string(24, ' ') + "12 5 in the first line  " + std::string(312, ' ');
    writeFileBytes(dir.noteFile(), header(1) + page);
    playIn(dir, steps({"text Q"}));
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 384u);
    EXPECT_EQ(bytes.substr(48, 24), "Q2 5 in the first line  ");
}

TEST(RecordWithoutLineEnd, AFileWithNoLineEndAtAllStillOpensOnItsPage) {
    TempFolder dir;
    std::string file = "400 256 16" + std::string(14, ' ') + std::string(2 * 360, 'x');
    writeFileBytes(dir.noteFile(), file);
    playIn(dir, steps({"text Q"}));
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), file.size());
    EXPECT_EQ(bytes.substr(384 + 24, 24), "Q" + std::string(23, 'x'));
    EXPECT_EQ(bytes.substr(24, 360), file.substr(24, 360));
}

// ---- A line's bytes 7, 8, 9, 10 and 13, which the note never writes, were printed as they
// are when a page loaded: a line feed moved every later line down a row (and the next save
// wrote the page back shifted), a tab or a backspace moved the rest of its line.

TEST(ControlBytesInALine, ShowAsBlanksInTheirOwnCellsAndSaveAsBlanks) {
    TempFolder dir;
    std::vector<std::string> lines = {"a\nb", "tab\there", "cr\rx", "bs\by\a!", "last"};
    lines.resize(13, "");
    lines.push_back("\n\t\t\tABCDEFGHIJKLMNOPQRST");
    writeFileBytes(dir.noteFile(), header(1) + pageBytes(3, 2, lines));
    std::vector<std::string> rows;
    playIn(dir, {}, {.whenDone = [&] {
        for (int row = 2; row <= 16; ++row) rows.push_back(screenRow(row));
    }});
    std::vector<std::string> shown = {"a b", "tab here", "cr x", "bs y !", "last"};
    shown.resize(13, "");
    shown.push_back("    ABCDEFGHIJKLMNOPQRST");
    std::vector<std::string> expected;
    for (const std::string& line : shown) expected.push_back(pageRow(line));
    expected.push_back(std::string(28, ' '));   // row 16: nothing ran below the page
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(24), pageBytes(3, 2, shown));
}

}  // namespace
