// The data file's lock (os/os.h) on this system: taken by one holder at a time, kept while the
// file's other handles come and go, following the file that the path names, and asked by
// vintu-notes before an import.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "notes/system.h"
#include "os/os.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

// Another holder of the lock: a description of its own, as another process has.
class OtherHolder {
public:
    explicit OtherHolder(const std::string& path) : fd_(open(path.c_str(), O_RDWR)) {}
    ~OtherHolder() { release(); }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;

    bool take() {
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = DataFileLockOffset;
        range.l_len = 1;
        return fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &range) == 0;
    }
    void release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class DataFileLockTest : public testing::Test {
protected:
    void SetUp() override { writeFileBytes(path, std::string(24, ' ')); }
    TempFolder dir;
    std::string path = dir.path() + "/" + DataFileName;
};

TEST_F(DataFileLockTest, IsTakenByOneHolderAtATime) {
    OtherHolder other(path);
    ASSERT_TRUE(other.take());
    EXPECT_EQ(lockDataFile(path, false), DataFileLock::HeldElsewhere);
    other.release();
    EXPECT_EQ(lockDataFile(path, false), DataFileLock::Taken);
    EXPECT_TRUE(holdsDataFileLock(path));
    EXPECT_FALSE(OtherHolder(path).take());
}

// A record lock of the process would go with the first descriptor of the file it closes, as the
// note closes its own handle at every reopening of the window.
TEST_F(DataFileLockTest, StaysWhileTheFilesOtherHandlesCloseAndBytesAreWritten) {
    ASSERT_EQ(lockDataFile(path, false), DataFileLock::Taken);
    std::FILE* own = openFile(path, "r+b");
    ASSERT_NE(own, nullptr);
    std::fputs("written by the note", own);
    std::fclose(own);
    EXPECT_FALSE(OtherHolder(path).take());
    EXPECT_EQ(fileBytes(path).substr(0, 19), "written by the note");
}

TEST_F(DataFileLockTest, AMissingFileIsCreatedEmptyOnlyWhenAsked) {
    const std::string missing = dir.path() + "/new.dat";
    EXPECT_EQ(lockDataFile(missing, false), DataFileLock::Unreachable);
    EXPECT_FALSE(fileExists(missing));
    EXPECT_EQ(lockDataFile(missing, true), DataFileLock::Taken);
    EXPECT_EQ(fileBytes(missing), "");
}

// A file renamed over the data file is another file: the lock held on the old one does not
// hold the new one, and taking the new one lets the old one go.
TEST_F(DataFileLockTest, FollowsTheFileThatThePathNames) {
    ASSERT_EQ(lockDataFile(path, false), DataFileLock::Taken);
    const std::string old = dir.path() + "/old.dat", fresh = dir.path() + "/fresh.dat";
    ASSERT_EQ(std::rename(path.c_str(), old.c_str()), 0);
    writeFileBytes(fresh, "new");
    ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
    EXPECT_FALSE(holdsDataFileLock(path));
    EXPECT_EQ(lockDataFile(path, false), DataFileLock::Taken);
    EXPECT_TRUE(OtherHolder(old).take());
    EXPECT_FALSE(OtherHolder(path).take());
}

// An import refuses while a note holds the file; the lock it takes to ask is let go at once, so
// that the import's rename over the file is not refused.
TEST_F(DataFileLockTest, TellsVintuNotesWhetherANoteHoldsTheFile) {
    bool known = false;
    {
        OtherHolder note(path);
        ASSERT_TRUE(note.take());
        EXPECT_TRUE(noteSystem().noteHolds(path, known));
        EXPECT_TRUE(known);
    }
    EXPECT_FALSE(noteSystem().noteHolds(path, known));
    EXPECT_TRUE(known);
    EXPECT_TRUE(OtherHolder(path).take()) << "the lock let go after the question";
    EXPECT_FALSE(noteSystem().noteHolds(dir.path() + "/none.dat", known));
    EXPECT_TRUE(known) << "no note holds a file that does not exist";
}

}  // namespace
