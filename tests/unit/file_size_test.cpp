// Measuring an open file: the size only, the position left where the caller put it (a reader
// that measures between two reads must not lose its place).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "os/os.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

TEST(FileSize, MeasuresWithoutMovingThePosition) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), std::string(100, 'x'));
    std::FILE* f = openFile(dir.noteFile(), "r+b");
    ASSERT_NE(f, nullptr);
    for (const long long at : {0LL, 37LL, 100LL}) {
        ASSERT_TRUE(seekTo(f, at));
        EXPECT_EQ(fileSize(f), 100);
        EXPECT_EQ(std::ftell(f), at);
    }
    ASSERT_TRUE(seekTo(f, 10));
    ASSERT_EQ(std::fwrite("abc", 1, 3, f), 3u);   // a write still in the runtime's buffer
    EXPECT_EQ(fileSize(f), 100);
    EXPECT_EQ(std::ftell(f), 13);
    ASSERT_TRUE(seekTo(f, 100));
    ASSERT_EQ(std::fwrite("yz", 1, 2, f), 2u);    // one that grows the file counts
    EXPECT_EQ(fileSize(f), 102);
    EXPECT_EQ(std::ftell(f), 102);
    std::fclose(f);
    EXPECT_EQ(fileSize(nullptr), 0);
}

}  // namespace
