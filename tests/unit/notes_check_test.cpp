// vintu-notes check: what it says of a sound file and of each kind of damaged record, its exit
// code, and the repaired copy it writes beside the file (never in place).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "notes/verbs.h"
#include "records/backup.h"
#include "records/note_claim.h"
#include "records/note_records.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

// The third number is a record number, not a page number: a page takes 15 records of 24 bytes and
// the first starts at record 1, so pages 1, 2 and 3 start at 1, 16 and 31.
std::string header(int x, int y, int page) { return recordLine({x, y, page}); }
// The text becomes the page's first line only. The caret is at column 3, row 2, the first cell, so
// the cursor record adds no finding of its own; the result is 360 bytes, all blank lines by
// default.
std::string page(const std::string& lines = "") { return pageBytes(3, 2, {lines}); }

struct CheckCase {
    const char* what;
    std::string file;
    int exitCode;
    std::vector<std::string> findings;   // the report's lines after the size and the header
};

class Check : public testing::TestWithParam<CheckCase> {};

// The check runs without repair, so besides the findings each case also requires that nothing is
// written: not to the file, not beside it and not to the error stream.
TEST_P(Check, ReportsEachDamagedRecordByPageAndLine) {
    const CheckCase& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.noteFile(), c.file);
    std::ostringstream out, err;
    EXPECT_EQ(checkNotes(dir.noteFile(), false, {out, err}), c.exitCode) << c.what;
    std::vector<std::string> lines;
    std::istringstream report(out.str());
    for (std::string line; std::getline(report, line);) lines.push_back(line);
    // Guards the erase below, which removes up to two lines and would run past the end of a
    // shorter report.
    ASSERT_GE(lines.size(), 2u) << c.what;
    // Drops the size line, and the header line when the file has room for a header. For the 5
    // bytes of "12 34" only the size line goes, because the next line is already the finding about
    // the short header.
    lines.erase(lines.begin(), lines.begin() + (c.file.size() >= 24 ? 2 : 1));
    EXPECT_EQ(lines, c.findings) << c.what;
    EXPECT_EQ(err.str(), "") << c.what;
    EXPECT_EQ(fileBytes(dir.noteFile()), c.file) << c.what << ": the file is unchanged";
    EXPECT_FALSE(fileExists(repairedPathOf(dir.noteFile()))) << c.what;
}

// 24 + 2 * 360 = 744 bytes. Record 16 is the start of page 2, so the header points at a page that
// the file holds. Other cases are built from this text, and a change here shifts their sizes and
// page numbers.
const std::string Sound = header(400, 256, 16) + page("one") + page("two");

// Each damaged case holds one fault, so the count line stays at 1. Record 31 would start page 3 of
// a one-page file; record 7 lies inside page 1. Caret column 27 is one past the last, 26, while 0
// 0 is accepted as what a fresh file holds. Caret columns are screen columns from 3, but a control
// byte's column counts from 1 within its line: in "a\tb\rc\x07" the tab is at 2, and the CR and
// the BEL are the "2 more" of a single finding. The last case adds 100 bytes to two whole pages,
// so page 3 is short.
INSTANTIATE_TEST_SUITE_P(
    Notes, Check,
    testing::Values(
        CheckCase{"sound", Sound, 0, {"sound"}},
        CheckCase{"a fresh file's 0 0 caret", header(1, 2, 1) + pageBytes(0, 0), 0, {"sound"}},
        CheckCase{"empty", "", 0, {"empty: the note sets it up with its help page at its next start"}},
        CheckCase{"a short header", "12 34", 1,
                  {"header: only 5 of its 24 bytes; the note would set the file up anew over them",
                   "damaged: 1 fault"}},
        CheckCase{"a header page past the end", header(400, 256, 31) + page(), 1,
                  {"header: record 31 is not the start of a page in the file; the note shows page 1",
                   "damaged: 1 fault"}},
        CheckCase{"a header alone", header(400, 256, 1), 1,
                  {"header: record 1 is not the start of a page in the file; the note shows page 1",
                   "damaged: 1 fault"}},
        CheckCase{"a header record not a page", header(400, 256, 7) + page() + page(), 1,
                  {"header: record 7 is not the start of a page in the file; the note shows page 1",
                   "damaged: 1 fault"}},
        CheckCase{"a header without its line end", "400 256 1" + std::string(15, ' ') + page(), 1,
                  {"header: not as the note writes it; it reads as 400 256 1",
                   "damaged: 1 fault"}},
        CheckCase{"a caret off the page", header(0, 0, 1) + pageBytes(27, 3), 1,
                  {"page 1, cursor record: the caret at column 27, row 3 lies outside the page; "
                   "the note puts it at column 3, row 2",
                   "damaged: 1 fault"}},
        CheckCase{"a damaged cursor record", header(0, 0, 1) + "x" + page().substr(1), 1,
                  {"page 1, cursor record: not as the note writes it; it reads as 0 2",
                   "damaged: 1 fault"}},
        CheckCase{"control bytes in a line", header(0, 0, 1) + pageBytes(3, 2, {"", "", "a\tb\rc\x07"}), 1,
                  {"page 1, line 3: control byte 9 at column 2, which the note cannot show (and 2 more)",
                   "damaged: 1 fault"}},
        CheckCase{"a short last page", Sound + page().substr(0, 100), 1,
                  {"page 3: the file ends after 100 of its 360 bytes", "damaged: 1 fault"}}),
    cases::namedBy(&CheckCase::what));

// The parameterised suite is registered as Notes/Check, so these plain tests can use the name
// Check without clashing with its fixture. Page 2 in the report comes from the header's record 16:
// (16 - 1) / 15 + 1.
TEST(Check, ReportsPagesPlaceAndPageShown) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), Sound);
    std::ostringstream out, err;
    checkNotes(dir.noteFile(), false, {out, err});
    EXPECT_EQ(out.str(), dir.noteFile() + ": 744 bytes, 2 pages\n"
                         "header: the window at 400, 256; page 2 shown\n"
                         "sound\n");
}

// The users' README copies the repaired file over the note's after check --repair: a sound file
// gets no copy, and check says so.
TEST(Check, RepairOfASoundFileWritesNoCopyAndSaysSo) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), Sound);
    std::ostringstream out, err;
    EXPECT_EQ(checkNotes(dir.noteFile(), true, {out, err}), ExitDone);
    // The line feeds on both sides make this match a whole line of the report, not a part of a
    // longer one.
    EXPECT_NE(out.str().find("\nsound: no repaired copy written, none is needed\n"), std::string::npos)
        << out.str();
    EXPECT_FALSE(fileExists(repairedPathOf(dir.noteFile())));
}

TEST(Check, RepairWritesACopyBesideTheFileByTheNotesRules) {
    TempFolder dir;
    const std::string damaged = header(-5, 9, 46) + pageBytes(30, 1, {"ok", "a\tb"}) + page("x").substr(0, 60);
    writeFileBytes(dir.noteFile(), damaged);
    std::ostringstream out, err;
    // The exit code describes the file that was checked, which stays damaged, even when the copy
    // was written.
    EXPECT_EQ(checkNotes(dir.noteFile(), true, {out, err}), ExitDamaged);
    EXPECT_EQ(fileBytes(dir.noteFile()), damaged);
    const std::string copy = dir.path() + "/_vintu_.repaired.dat";
    EXPECT_NE(out.str().find("repaired copy: " + copy + "\n"), std::string::npos) << out.str();
    // As the note shows and saves it: a blank for the tab, and 0 for each byte past the end.
    EXPECT_EQ(fileBytes(copy), header(-5, 9, 1) + pageBytes(3, 2, {"ok", "a b"}) +
                                   page("x").substr(0, 60) + std::string(300, '\0'));
    // The repaired copy is sound.
    std::ostringstream again;
    // This also pins that zero bytes in a page's lines count as no damage: the copy ends with 300
    // of them.
    EXPECT_EQ(checkNotes(copy, false, {again, err}), ExitDone) << again.str();
}

TEST(Check, RepairOfASoundFileWritesNothing) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), Sound);
    std::ostringstream out, err;
    EXPECT_EQ(checkNotes(dir.noteFile(), true, {out, err}), ExitDone);
    EXPECT_FALSE(fileExists(repairedPathOf(dir.noteFile())));
}

TEST(Check, ReadsABackupLikeAnyDataFile) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), Sound);
    ASSERT_TRUE(backupNoteFile(dir.noteFile(), BackupKind::AtStart));
    std::ostringstream out, err;
    EXPECT_EQ(checkNotes(dir.path() + "/_vintu_.bak", false, {out, err}), ExitDone);
    EXPECT_EQ(exportNotes(dir.path() + "/_vintu_.bak", "", "2", {out, err}), ExitDone);
    // Both calls write to the same stream, so the export follows check's report and is searched
    // for, not compared. The line is stored as "two" and 21 blanks; finding "two" right before the
    // line feed shows that export drops the blanks at the end.
    EXPECT_NE(out.str().find("two\n"), std::string::npos);
}

// What lies beside the checked file and needs the user: a page an exit could not save, and
// (for a file too large for the start's backup) a backup that is stale or missing, which the
// note itself never says.
struct BesideCase {
    const char* what;
    // A backup is mentioned for large files only: the rescue case has a small file and no backup,
    // and expects no backup line.
    bool rescue, large, backup;
    std::vector<std::string> said;   // the report's lines on them, {dir} for the folder
};

class CheckBeside : public testing::TestWithParam<BesideCase> {};

TEST_P(CheckBeside, NamesARescueFileAndABackupThatStartsNoLongerMake) {
    const BesideCase& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.noteFile(), Sound);
    // One page over the limit. The growth is zero bytes, and what check says of them, like its
    // exit code, is not tested here; only the rescue and backup lines are collected below.
    if (c.large) std::filesystem::resize_file(dir.noteFile(), StartBackupLimit + PageBytes);
    if (c.rescue) writeFileBytes(dir.path() + "/" + RescueFileName, header(400, 256, 1) + page("one"));
    // Written after the data file, so its modification time is no earlier; the expected "is older
    // than the file" cannot depend on the backup having an earlier time.
    if (c.backup) writeFileBytes(backupPathOf(dir.noteFile()), Sound);
    std::ostringstream out, err;
    checkNotes(dir.noteFile(), false, {out, err});
    std::vector<std::string> said;
    std::istringstream report(out.str());
    for (std::string line; std::getline(report, line);)
        if (line.rfind("rescue file: ", 0) == 0 || line.rfind("backup: ", 0) == 0) said.push_back(line);
    std::vector<std::string> expected;
    // Taken by value because the placeholder is replaced in it. The cases are built before the
    // test's folder exists, so they cannot hold its path.
    for (std::string line : c.said) {
        // The test for npos is needed: "backup: none" has no placeholder, and replace throws when
        // its position is past the end.
        if (const std::size_t at = line.find("{dir}"); at != std::string::npos) line.replace(at, 5, dir.path());
        expected.push_back(line);
    }
    EXPECT_EQ(said, expected) << c.what;
}

const std::string NoBackup = ": a start makes no backup of a file over 64 MiB; keep a copy of it yourself";

INSTANTIATE_TEST_SUITE_P(
    Notes, CheckBeside,
    testing::Values(
        BesideCase{"nothing beside a small file", false, false, true, {}},
        BesideCase{"a rescue file", true, false, false,
                   {"rescue file: {dir}/_vintu_.rescue.dat holds a page that an exit could not "
                    "save; the note adds it as a new last page at its next start"}},
        BesideCase{"a large file without a backup", false, true, false, {"backup: none" + NoBackup}},
        BesideCase{"a large file's stale backup", false, true, true,
                   {"backup: {dir}/_vintu_.bak is older than the file" + NoBackup}}));

// Check named only "_vintu_.rescue.dat" beside the file: a rescue in the temporary folder, a
// second rescue, a damaged one were never mentioned, and the file was called sound.
struct RescueSaid {
    const char* name;        // in the folder, or after "temp:" in the temporary folder
    std::string bytes;
    const char* said;        // after "rescue file: PATH"; "" when check must not name it
};

// Both folders are members, so they are made before SetUp points TMPDIR at one of them and removed
// after TearDown. The test's temporary folder then holds only the rescues that the test puts
// there.
class CheckRescues : public testing::Test {
protected:
    void SetUp() override { setenv("TMPDIR", temp.path().c_str(), 1); }
    void TearDown() override { unsetenv("TMPDIR"); }
    // Builds the part of a rescue's name that ties it to one data file: the hash of the note's
    // path in hex, padded with zeros to eight digits, so 0x1a2b gives 00001a2b. It depends on the
    // folder's path and so differs between runs.
    std::string ownTag() const {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08lx", static_cast<unsigned long>(noteClaimHash(claimedNotePath(dir.noteFile()))));
        return tag;
    }
    TempFolder dir, temp;
};

TEST_F(CheckRescues, NamesEveryRescueOfTheFileBesideItAndInTheTemporaryFolder) {
    const std::string one = header(400, 256, 1) + page("one");
    const std::string two = one + page("two");
    const std::string own = "_vintu_.rescue." + ownTag();
    // The order is the order expected in the report, and rows 0 and 5 are used by index below, so
    // a row put in before them breaks those lookups. The 224 bytes are a header and 200 of a
    // page's 360, which makes that rescue damaged; the next one holds a whole page and is damaged
    // by its name alone. The last row carries another file's tag and must not be named.
    const std::vector<RescueSaid> rescues = {
        {"_vintu_.rescue.dat", one, " holds a page that an exit could not save; the note adds it as a new last page at its next start"},
        {"_vintu_.rescue-2.dat", two, " holds 2 pages that an exit could not save; the note adds them as new last pages at its next start"},
        {"_vintu_.rescue-3.dat", one.substr(0, 224), " is damaged: the note keeps it aside and never adds it; read it with vintu-notes export"},
        {"_vintu_.rescue-2.dat.damaged", one, " is damaged: the note keeps it aside and never adds it; read it with vintu-notes export"},
        {"_vintu_.rescue.backup.dat", one, ""},
        {"temp:_vintu_.rescue.dat", one, " names no data file (an older vintu left it): the note does not add it; read it with vintu-notes export"},
        {"temp:_vintu_.rescue.00000001.dat", one, ""},
    };
    // Number 4 with no lower number in the temporary folder: the search must not stop at the first
    // gap. Its name is known only at run time, so it is not a row of the table.
    writeFileBytes(temp.path() + "/" + own + "-4.dat", one);
    writeFileBytes(dir.noteFile(), Sound);
    for (const RescueSaid& r : rescues) {
        const std::string name = r.name;
        writeFileBytes(name.rfind("temp:", 0) == 0 ? temp.path() + "/" + name.substr(5) : dir.path() + "/" + name, r.bytes);
    }
    std::ostringstream out, err;
    EXPECT_EQ(checkNotes(dir.noteFile(), false, {out, err}), 0) << "rescues are no damage of the file";
    std::vector<std::string> said, expected;
    std::istringstream report(out.str());
    for (std::string line; std::getline(report, line);)
        if (line.rfind("rescue file: ", 0) == 0) said.push_back(line);
    for (const RescueSaid& r : rescues) {
        const std::string name = r.name;
        // Rows in the temporary folder are left out here and added by hand after the loop, since
        // the tagged rescue, which has no row, must come before the untagged one.
        if (*r.said == '\0' || name.rfind("temp:", 0) == 0) continue;
        expected.push_back("rescue file: " + dir.path() + "/" + name + r.said);
    }
    expected.push_back("rescue file: " + temp.path() + "/" + own + "-4.dat" + rescues[0].said);
    expected.push_back("rescue file: " + temp.path() + "/_vintu_.rescue.dat" + rescues[5].said);
    EXPECT_EQ(said, expected);
}

// Export, find and list read only a file that the note could have written: a text given in
// place of the data file used to export as garbage with exit 0. A data file that another program
// cut short and the note wrote past (NUL records), or whose header alone is damaged, still reads.
struct ShapeCase {
    const char* what;
    std::string file;
    bool dataFile;
};

class DataFileShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(DataFileShape, OnlyAFileTheNoteCouldHaveWrittenIsRead) {
    const ShapeCase& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.noteFile(), c.file);
    std::ostringstream out, err;
    const int code = exportNotes(dir.noteFile(), "", "", {out, err});
    EXPECT_EQ(code, c.dataFile ? ExitDone : ExitFileError) << c.what << ": " << err.str();
    // The refusal must be the whole error output for a file that is no data file, and must not
    // appear for one that is. Other messages are allowed for a file that is read.
    EXPECT_EQ(err.str() == "vintu-notes: " + dir.noteFile() + " is not a vintu data file\n", !c.dataFile)
        << c.what << ": " << err.str();
}

// The damaged header leaves both cursor records whole. The NUL case is 48 + 336 = 384 bytes, one
// page whose header and cursor record are all zero. The first text is longer than a header, so its
// size alone does not rule it out; "12 34" is refused here although check reports on it. The
// UTF-16 case gives its length, 14, because the string would otherwise end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Notes, DataFileShape,
    testing::Values(
        ShapeCase{"a sound file", Sound, true},
        ShapeCase{"an empty file", "", true},
        ShapeCase{"a damaged header, a sound page", "x" + Sound.substr(1), true},
        ShapeCase{"NUL records before a page", std::string(48, '\0') + std::string(336, ' '), true},
        ShapeCase{"a text", "Some notes\nof mine, a few lines long\nand more\n", false},
        ShapeCase{"a short text", "12 34", false},
        ShapeCase{"UTF-16 text", std::string("\xFF\xFEn\0o\0t\0e\0s\0\n\0", 14), false}));

}  // namespace
