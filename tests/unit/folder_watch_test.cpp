// The folder watch that spares the note its look at the path before every write: it must tell
// of every name that changed in the folder, and of nothing else.
#include <gtest/gtest.h>

#include <filesystem>

#include "os/os.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

TEST(FolderWatch, TellsOfARenameADeleteAndANewFileButNotOfWritesInPlace) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), "one");
    FolderWatch watch;
    watch.watch(dir.path());
    EXPECT_FALSE(watch.changed());
    writeFileBytes(dir.noteFile(), "two, written in place");
    EXPECT_FALSE(watch.changed()) << "a write in place changes no name";
    writeFileBytes(dir.path() + "/sync.tmp", "three");
    EXPECT_TRUE(watch.changed()) << "a new file";
    EXPECT_FALSE(watch.changed()) << "told once";
    std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    EXPECT_TRUE(watch.changed()) << "a file renamed over";
    std::filesystem::remove(dir.noteFile());
    EXPECT_TRUE(watch.changed()) << "a file deleted";
}

TEST(FolderWatch, AFolderThatCannotBeWatchedAlwaysTellsOfAChange) {
    FolderWatch watch;
    watch.watch("/no/such/folder/here");
    EXPECT_TRUE(watch.changed());
    EXPECT_TRUE(watch.changed());
}

}  // namespace
