// vintu-notes check: what it says of a sound file and of each kind of damaged record, its exit
// code, and the repaired copy it writes beside the file (never in place).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "notes/verbs.h"
#include "records/backup.h"
#include "records/note_records.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

std::string header(int x, int y, int page) { return recordLine({x, y, page}); }
std::string page(const std::string& lines = "") { return pageBytes(3, 2, {lines}); }

struct CheckCase {
    const char* what;
    std::string file;
    int exitCode;
    std::vector<std::string> findings;   // the report's lines after the size and the header
};

class Check : public testing::TestWithParam<CheckCase> {};

TEST_P(Check, ReportsEachDamagedRecordByPageAndLine) {
    const CheckCase& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.noteFile(), c.file);
    std::ostringstream out, err;
    EXPECT_EQ(checkNotes(dir.noteFile(), false, {out, err}), c.exitCode) << c.what;
    std::vector<std::string> lines;
    std::istringstream report(out.str());
    for (std::string line; std::getline(report, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u) << c.what;
    lines.erase(lines.begin(), lines.begin() + (c.file.size() >= 24 ? 2 : 1));
    EXPECT_EQ(lines, c.findings) << c.what;
    EXPECT_EQ(err.str(), "") << c.what;
    EXPECT_EQ(fileBytes(dir.noteFile()), c.file) << c.what << ": the file is unchanged";
    EXPECT_FALSE(fileExists(repairedPathOf(dir.noteFile()))) << c.what;
}

const std::string Sound = header(400, 256, 16) + page("one") + page("two");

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

TEST(Check, ReportsPagesPlaceAndPageShown) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), Sound);
    std::ostringstream out, err;
    checkNotes(dir.noteFile(), false, {out, err});
    EXPECT_EQ(out.str(), dir.noteFile() + ": 744 bytes, 2 pages\n"
                         "header: the window at 400, 256; page 2 shown\n"
                         "sound\n");
}

TEST(Check, RepairWritesACopyBesideTheFileByTheNotesRules) {
    TempFolder dir;
    const std::string damaged = header(-5, 9, 46) + pageBytes(30, 1, {"ok", "a\tb"}) + page("x").substr(0, 60);
    writeFileBytes(dir.noteFile(), damaged);
    std::ostringstream out, err;
    EXPECT_EQ(checkNotes(dir.noteFile(), true, {out, err}), ExitDamaged);
    EXPECT_EQ(fileBytes(dir.noteFile()), damaged);
    const std::string copy = dir.path() + "/_vintu_.repaired.dat";
    EXPECT_NE(out.str().find("repaired copy: " + copy + "\n"), std::string::npos) << out.str();
    // As the note shows and saves it: a blank for the tab, and 0 for each byte past the end.
    EXPECT_EQ(fileBytes(copy), header(-5, 9, 1) + pageBytes(3, 2, {"ok", "a b"}) +
                                   page("x").substr(0, 60) + std::string(300, '\0'));
    // The repaired copy is sound.
    std::ostringstream again;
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
    EXPECT_NE(out.str().find("two\n"), std::string::npos);
}

}  // namespace
