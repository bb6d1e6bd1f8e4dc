// The poll loop around the keys: reopening, the mouse buttons, queued keys, the rewritten
// control keys, one note per data file, and the end of a session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr int Left = 1, Right = 2, Middle = 4;

class Loop : public testing::Test {
protected:
    void SetUp() override { writeFreshFile(); }
    void writeFreshFile() {
        writeFileBytes(dir.noteFile(),
                       recordLine({CentreX, CentreY, 1}) + pageBytes(3, 2, {"abcdef"}));
    }
    Outcome run(const std::vector<Step>& s, RunOptions options = {}) {
        options.appdata = dir.path();
        return play(s, options);
    }
    std::string page1Line1() { return fileBytes(dir.noteFile()).substr(48, 24); }

    TempFolder dir;
};

Step withClick(Step step, int button) {
    step.button = button;
    return step;
}

TEST_F(Loop, AReopenKeepsUndoCopyTextAndTheCounter) {
    std::vector<Step> s = steps({"text x", "text y", "shift+Right", "Home", "F3", "ctrl+Insert",
                                 "Left", "F12", "F12"});
    Outcome out = run(s);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_EQ(sim::openCount(), 2);
    EXPECT_EQ(out.clipboard, "cd");   // collected before the reopen, copied after it
    EXPECT_EQ(screenRow(1), " *           1            * ");
    EXPECT_EQ(screenRow(2), pageRow("abcdef"));
}

// Ctrl+V without Shift pastes nothing, but as any Ctrl key it marks the cell the caret was on.
TEST_F(Loop, ACopyRightAfterACtrlKeyEndsTheNote) {
    struct Case {
        const char* ctrlKey;
        const char* copied;
    };
    for (Case c : {Case{"ctrl+Right", "ab"}, Case{"ctrl+v", "a"}}) {
        SCOPED_TRACE(c.ctrlKey);
        writeFreshFile();
        Outcome out = run(steps({c.ctrlKey, "ctrl+c", "text z"}), {.clipboard = "PQ"});
        EXPECT_EQ(out.exitCode, 0);
        EXPECT_TRUE(out.endedEarly);
        EXPECT_EQ(out.clipboard, c.copied);
        EXPECT_EQ(page1Line1(), "abcdef                  ");
    }
}

TEST_F(Loop, CtrlVPastesOnlyWithShiftHeld) {
    Outcome out = run(steps({"ctrl+v", "Right", "shift+ctrl+v"}), {.clipboard = "PQ"});
    EXPECT_EQ(screenRow(2), pageRow("aPQdef"));
}

TEST_F(Loop, TheMiddleButtonEndsAtOnceWithoutThePassSave) {
    Outcome out = run({withClick(steps({"text x"})[0], Middle), steps({"text y"})[0]});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.endedEarly);
    EXPECT_EQ(page1Line1(), "abcdef                  ");   // the x was shown, never saved
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(0, 48),
              recordLine({CentreX, CentreY, 1}) + recordLine({4, 2}));
}

TEST_F(Loop, TheMiddleButtonWinsOverAReopen) {
    Outcome out = run({withClick(steps({"F3"})[0], Middle)});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_FALSE(out.endedEarly);   // the last step was handled, though its pass never ended
    EXPECT_EQ(sim::openCount(), 1);
}

TEST_F(Loop, TheRightButtonTurnsAnyKeyIntoF3ThenF2) {
    run({withClick(steps({"text x"})[0], Right)});
    EXPECT_EQ(screenRow(2), pageRow("abcdef"));
    EXPECT_EQ(sim::openCount(), 2);
    EXPECT_TRUE(sim::windowFlags() & StayOnTop);

    run(steps({"mouse right", "idle 2", "mouse right"}));
    EXPECT_EQ(sim::openCount(), 3);
    EXPECT_FALSE(sim::windowFlags() & StayOnTop);
}

TEST_F(Loop, LeftAndRightTogetherDoNothing) {
    std::vector<Step> s = {withClick(steps({"text x"})[0], Left | Right)};
    run(s);
    EXPECT_EQ(sim::openCount(), 1);
    EXPECT_EQ(screenRow(2), pageRow("xbcdef"));
}

TEST_F(Loop, KeysQueuedWhileAKeyIsHandledAreDiscarded) {
    run(steps({"text b", "text c"}), {.afterPass = [](int pass) {
        if (pass == 1) sim::typeChar("x");
    }});
    EXPECT_EQ(screenRow(2), pageRow("xccdef"));
}

TEST_F(Loop, TheWindowCloseRequestLeavesTheNoteRunning) {
    Outcome out = run(steps({"idle 1", "text q"}), {.afterPass = [](int pass) {
        if (pass == 1) sim::requestClose();
    }});
    EXPECT_FALSE(out.endedEarly);
    EXPECT_EQ(screenRow(2), pageRow("qbcdef"));
}

// At logoff or shutdown the loop ends as with Esc: the header and cursor record are written
// before the process is ended, where they once kept the values of the start.
TEST_F(Loop, TheEndOfTheSessionWritesHeaderAndCursorRecord) {
    Outcome out = run(steps({"Next", "text k", "idle 20"}), {.afterPass = [](int pass) {
        if (pass == 3) sim::endSession();
    }});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.endedEarly);
    const std::string bytes = fileBytes(dir.noteFile());
    EXPECT_EQ(bytes.substr(0, 24), recordLine({CentreX, CentreY, 16}));
    EXPECT_EQ(bytes.substr(384, 26), recordLine({4, 2}) + "k ");
}

// A second note on the same data file once wrote its own header and pages over the first's.
TEST_F(Loop, ASecondInstanceRaisesTheFirstAndWritesNothing) {
    const std::string before = fileBytes(dir.noteFile());
    sim::reset();
    setenv("appdata", dir.path().c_str(), 1);
    sim::setOtherInstanceRunning(true);
    EXPECT_EQ(runNote(), 0);
    EXPECT_TRUE(sim::otherInstanceRaised());
    EXPECT_EQ(sim::openCount(), 0);
    EXPECT_EQ(fileBytes(dir.noteFile()), before);
}

}  // namespace
