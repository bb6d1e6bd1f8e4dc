// A start that finds the data file's lock held while no note's window answers: the note shows
// the file's pages with `!`, writes nothing while another holds the lock, and goes on as the
// note once it can take it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/sim/sim.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

bool saveMarkShown() { return screenRow(1).substr(0, 1) == "!"; }

class HeldLock : public testing::Test {
protected:
    void SetUp() override {
        file = recordLine({CentreX, CentreY, 1}) + pageBytes(3, 2, {"page 1"}) + pageBytes(3, 2, {"page 2"});
        writeFileBytes(dir.noteFile(), file);
    }
    TempFolder dir;
    std::string file;
};

TEST_F(HeldLock, ShowsThePagesWithTheMarkAndWritesOnceTheLockIsFree) {
    std::vector<bool> marked, untouched;
    std::string row2;
    play(steps({"idle 3", "text Z", "idle 20", "idle 20"}),
         {.appdata = dir.path(), .lockHeldElsewhere = true, .afterPass = [&](int pass) {
              if (pass == 1) row2 = screenRow(2);
              marked.push_back(saveMarkShown());
              untouched.push_back(fileBytes(dir.noteFile()) == file);
              if (pass == 20) sim::setLockHeldWithoutNote(false);
          }});
    ASSERT_GT(marked.size(), 30u);
    EXPECT_EQ(row2, pageRow("page 1"));
    EXPECT_TRUE(marked[2]) << "the mark from the start, before any key";
    EXPECT_TRUE(marked[18] && untouched[18]) << "typed while the lock is held: nothing written";
    EXPECT_FALSE(marked.back());
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(48, 24), "Zage 1                  ");
}

// The end writes the header and the cursor record: not while another holds the lock.
TEST_F(HeldLock, AnEndWhileTheLockIsHeldWritesNothing) {
    play(steps({"text Z", "Next", "idle 5"}), {.appdata = dir.path(), .lockHeldElsewhere = true});
    EXPECT_EQ(fileBytes(dir.noteFile()), file);
}

}  // namespace
