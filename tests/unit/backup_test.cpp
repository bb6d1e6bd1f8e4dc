// The backup at every start: the data file as it was before the note's first write, kept as
// _vintu_.bak beside it, once per process, never from a file with nothing to keep.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/sim/sim.h"
#include "records/backup.h"
#include "records/note_records.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

constexpr int OpenX = CentreX, OpenY = CentreY;

std::string backupOf(const TempFolder& dir) { return dir.path() + "/_vintu_.bak"; }

Outcome playIn(const TempFolder& dir, const std::vector<Step>& s) {
    RunOptions run;
    run.appdata = dir.path();
    return play(s, run);
}

TEST(Backup, AStartKeepsTheFileAsItWasBeforeItsFirstWrite) {
    TempFolder dir;
    const std::string before = recordLine({OpenX, OpenY, 1}) + pageBytes(5, 3, {"keep me"});
    writeFileBytes(dir.noteFile(), before);
    writeFileBytes(backupOf(dir), "an older backup");
    playIn(dir, steps({"text x", "Next"}));
    ASSERT_NE(fileBytes(dir.noteFile()), before);
    EXPECT_EQ(fileBytes(backupOf(dir)), before);
    EXPECT_FALSE(fileExists(backupOf(dir) + TempSuffix));
}

// Guards against a backup at every opening of the window: F3 reopens it within the process, and
// a second copy then would hold this session's own typing instead of the file before the start.
TEST(Backup, AReopenedWindowMakesNoSecondBackup) {
    TempFolder dir;
    const std::string before = recordLine({OpenX, OpenY, 1}) + pageBytes(3, 2, {"first"});
    writeFileBytes(dir.noteFile(), before);
    playIn(dir, steps({"text y", "F3", "text z", "F2"}));
    EXPECT_EQ(fileBytes(backupOf(dir)), before);
}

struct NothingToKeepCase {
    const char* what;
    bool dataFile;
    std::string bytes;
};

class NothingToKeep : public testing::TestWithParam<NothingToKeepCase> {};

// A missing file, or one too short to hold a header, leaves the older backup as it was; the
// copy a kill cut short at an earlier start is removed all the same (it once stayed for good
// when this start had nothing to keep).
TEST_P(NothingToKeep, LeavesTheOlderBackup) {
    const NothingToKeepCase& c = GetParam();
    TempFolder dir;
    if (c.dataFile) writeFileBytes(dir.noteFile(), c.bytes);
    writeFileBytes(backupOf(dir), "older");
    writeFileBytes(backupOf(dir) + TempSuffix, "cut short by a kill");
    playIn(dir, {});
    EXPECT_EQ(fileBytes(backupOf(dir)), "older") << c.what;
    EXPECT_TRUE(fileExists(dir.noteFile())) << c.what;
    EXPECT_FALSE(fileExists(backupOf(dir) + TempSuffix)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Backup, NothingToKeep,
    testing::Values(NothingToKeepCase{"missing", false, ""}, NothingToKeepCase{"empty", true, ""},
                    NothingToKeepCase{"23 bytes", true, std::string(23, 'x')}),
    cases::namedBy(&NothingToKeepCase::what));

TEST(Backup, AMissingFileMakesNoBackup) {
    TempFolder dir;
    EXPECT_FALSE(backupNoteFile(dir.noteFile(), BackupKind::AtStart));
    EXPECT_FALSE(fileExists(backupOf(dir)));
    EXPECT_FALSE(fileExists(backupOf(dir) + TempSuffix));
}

// A file past 64 MiB would hold the start up by seconds: its older backup stays. An import
// replaces the file, so it is kept whatever its size.
TEST(Backup, AHugeFileIsKeptOnlyBeforeAnImport) {
    TempFolder dir;
    const long long huge = (64LL << 20) + 1;
    writeFileBytes(dir.noteFile(), recordLine({OpenX, OpenY, 1}));
    std::filesystem::resize_file(dir.noteFile(), huge);   // sparse
    writeFileBytes(backupOf(dir), "older");
    EXPECT_FALSE(backupNoteFile(dir.noteFile(), BackupKind::AtStart));
    EXPECT_EQ(fileBytes(backupOf(dir)), "older");
    EXPECT_TRUE(backupNoteFile(dir.noteFile(), BackupKind::BeforeImport));
    EXPECT_EQ(fileBytes(backupOf(dir)), "older") << "an import never keeps its file as the note's backup";
    EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(importBackupPathOf(dir.noteFile()))), huge);
}

TEST(Backup, ReplacesTheOldBackupWhole) {
    TempFolder dir;
    const std::string big(200000, 'n');   // more than one chunk of the copy
    writeFileBytes(dir.noteFile(), big);
    writeFileBytes(backupOf(dir), "old");
    EXPECT_TRUE(backupNoteFile(dir.noteFile(), BackupKind::AtStart));
    EXPECT_EQ(fileBytes(backupOf(dir)), big);
    EXPECT_EQ(fileBytes(dir.noteFile()), big);
}

TEST(Backup, LiesBesideTheDataFile) {
    EXPECT_EQ(backupPathOf("C:\\Users\\a\\AppData\\Roaming\\_vintu_.dat"),
              "C:\\Users\\a\\AppData\\Roaming\\_vintu_.bak");
    EXPECT_EQ(backupPathOf("/home/a/notes.dat"), "/home/a/_vintu_.bak");
    EXPECT_EQ(backupPathOf("notes.dat"), "_vintu_.bak");
    EXPECT_EQ(importBackupPathOf("/home/a/notes.dat"), "/home/a/notes.import.bak");
    EXPECT_EQ(importBackupPathOf("C:\\a.b\\notes"), "C:\\a.b\\notes.import.bak");
    EXPECT_EQ(importBackupPathOf(".dat"), ".dat.import.bak");
}

}  // namespace
