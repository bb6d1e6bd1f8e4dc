// The poll loop around the keys: reopening, the mouse buttons, queued keys, the rewritten
// control keys, one note per data file, and the end of a session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "display/input_messages.h"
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
    // The pass's own save is skipped, but the end compares the file's page with the screen
    // before it writes the header, and writes the page that shows.
    EXPECT_EQ(page1Line1(), "xbcdef                  ");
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

// The drain once discarded every key that queued while a key was handled, so a program that
// types keys milliseconds apart (an auto-type, a remote paste) lost nearly all of them.
TEST_F(Loop, KeysQueuedWhileAKeyIsHandledAreHandledInOrder) {
    run(steps({"text b", "idle 5"}), {.afterPass = [](int pass) {
        if (pass != 1) return;
        for (const char* ch : {"p", "q", "r"}) sim::typeChar(ch);
    }});
    EXPECT_EQ(screenRow(2), pageRow("pqrbef"));
}

// A held key's repeats that queued meanwhile are dropped, so it stops the moment it is let go.
TEST_F(Loop, QueuedRepeatsOfAHeldKeyAreDiscarded) {
    run(steps({"text b", "idle 5"}), {.afterPass = [](int pass) {
        if (pass != 1) return;
        sim::holdKey("y", true);
        for (int i = 0; i < 3; ++i) sim::holdKey("y", true);
        sim::holdKey("y", false);
        sim::typeChar("z");
    }});
    EXPECT_EQ(screenRow(2), pageRow("yzbdef"));
}

// A burst larger than the key ring keeps its newest 256 keys, typed in order.
TEST_F(Loop, ABurstOf300KeysTypesItsNewest256) {
    std::string burst;
    for (int i = 0; i < 300; ++i) burst += static_cast<char>('a' + i % 26);
    run(steps({"idle 300"}), {.afterPass = [&](int pass) {
        if (pass == 1)
            for (char ch : burst) sim::typeChar(std::string(1, ch));
    }});
    std::string page;
    for (int row = PageFirstRow; row <= PageLastRow; ++row)
        page += screenRow(row).substr(PageFirstCol - 1, PageLineLength);
    EXPECT_EQ(page.substr(0, 256), burst.substr(300 - 256));
    EXPECT_EQ(page.substr(256), std::string(336 - 256, ' '));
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

// How each pass ends: "w" a wait for input without limit, "p" the 5 ms pause, "t" a wait for
// input until the file's flush or retry is due. A note that
// paused for ever costs the system 125 wake-ups a second while idle; one that waited while a key,
// an event or a held button was left would sit on it until the next input.
class PassEnds : public testing::Test {
protected:
    struct Input {
        int pass;          // from 1
        bool afterPoll;    // at the pass's pause right after its key poll, else at its end
        std::function<void()> give;
    };

    // Runs the note for `passes` passes with the input, then holds Esc; the ends of those passes.
    std::string run(int passes, const std::vector<Input>& inputs) {
        writeFileBytes(dir.noteFile(), recordLine({CentreX, CentreY, 1}) + pageBytes(3, 2, {"abc"}));
        sim::reset();
        setenv("appdata", dir.path().c_str(), 1);
        std::string ends;
        int pass = 1;
        bool polled = false;   // the pass's first pause, right after its key poll, is behind
        sim::onPause([&](int ms) {
            const bool end = sim::waitingForInput();
            if (!end && polled) return;
            polled = !end;
            for (const Input& in : inputs)
                if (in.pass == pass && in.afterPoll == !end) in.give();
            if (!end) return;
            if (pass <= passes) ends += ms == 5 ? 'p' : ms == sim::UntilInput ? 'w' : 't';
            if (pass++ == passes) sim::holdKey("Escape", true);
        });
        EXPECT_EQ(runNote(), 0);
        sim::onPause(nullptr);
        return ends;
    }
    void pointerIn() {
        int x = 0, y = 0;
        sim::windowPos(x, y);
        sim::movePointer(x + 100, y + 100);
    }

    TempFolder dir;
};

TEST_F(PassEnds, OnlyAPassThatDidNothingWaitsForInput) {
    struct Case {
        const char* what;
        std::vector<Input> inputs;
        const char* ends;
    };
    const Case cases[] = {
        {"nothing", {}, "www"},
        // The key's pass handles it; then nothing is left. The key types the letter the page
        // already holds, so nothing is written and no flush to the disk is due.
        {"a key between passes", {{1, false, [] { sim::typeChar("a"); }}}, "wpw"},
        // Pass 2 polled before the key came: it did nothing, but the key waits in the ring.
        {"a key after the poll", {{2, true, [] { sim::typeChar("a"); }}}, "wppw"},
        // One event a pass: the second waits while the first is taken.
        {"two events", {{1, false, [] { sim::turnWheel(1, false), sim::turnWheel(1, false); }}},
         "wppw"},
        // The button is down from pass 2 to 4: passes 3 and 4 take nothing, but hold it.
        {"a held button",
         {{1, false, [this] { pointerIn(), sim::pressButton(8); }},
          {4, false, [] { sim::releaseButton(8); }}},
         "wppppw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(static_cast<int>(std::string(c.ends).size()), c.inputs), c.ends);
    }
}

// A pass that wrote waits until its flush to the disk is due, not a pass every 8 ms; then the
// note waits without limit again.
TEST_F(PassEnds, AWrittenPageWaitsUntilItsFlushIsDue) {
    long long typedAt = -1;
    const std::string ends = run(6, {{1, false, [&] { typedAt = sim::nowMs(), sim::typeChar("x"); }}});
    ASSERT_EQ(sim::flushTimes().size(), 2u) << "the pass's flush, then the end's";
    EXPECT_EQ(ends, "wptwww");
    EXPECT_GE(sim::flushTimes()[0] - typedAt, 200);
    EXPECT_LE(sim::flushTimes()[0] - typedAt, 200 + 20);
}

// An idle note waits, and a key that comes while it waits is typed and saved.
TEST_F(PassEnds, AKeyAfterAWaitIsTypedAndSaved) {
    EXPECT_EQ(run(4, {{3, false, [] { sim::typeChar("q"); }}}), "wwwp");
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(48, 24), "qbc                     ");
}

}  // namespace
