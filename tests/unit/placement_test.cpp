// The right-button toggle, F2 and F3, the middle-button quit and the place restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/placement.h"
#include "display/sim/sim.h"
#include "display/input_messages.h"
#include "display/platform.h"
#include "display/window.h"
#include "tests/script/fixture.h"

namespace {

// Checks the window's mouse buttons, mode keys, saved place and drag one function at a time,
// mostly through tables of named cases. The button and mode-key tests need no window: they set
// fields of an AppState, call one function and read the fields back. The place and drag tests open
// the note on the simulated display and compare where the window really stands with the place kept
// in winX and winY. The drag tests feed window events through the queue and run dragStep on them,
// so their state carries over from step to step within a test.
struct ToggleCase {
    const char* name;
    int mouseButtons;
    TopMode topMode;
    KeyString keyAfter;   // the pass's key was "a"
};

// Buttons add up as 1 left, 2 right and 4 middle, so 3 is left with right and 6 is right with
// middle. The toggle needs exactly 2: an inactive window's -1 has all bits set, so testing the
// right button's bit alone would take it for a press.
const ToggleCase toggleCases[] = {
    {"RightInOrdinaryWindowIsF3", 2, TopMode::Ordinary, KeyString{' ', 61}},
    {"RightOnTopIsF2", 2, TopMode::OnTop, KeyString{' ', 60}},
    {"RightWithLeftDoesNothing", 3, TopMode::Ordinary, "a"},
    {"RightWithMiddleDoesNothing", 6, TopMode::OnTop, "a"},
    {"LeftDoesNothing", 1, TopMode::Ordinary, "a"},
    {"InactiveWindowDoesNothing", -1, TopMode::Ordinary, "a"},
    {"NoButtonDoesNothing", 0, TopMode::OnTop, "a"},
};

class RightButton : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(RightButton, TurnsThePassKeyIntoTheOtherModesKey) {
    const ToggleCase& c = GetParam();
    AppState s;
    s.mouseButtons = c.mouseButtons;
    s.topMode = c.topMode;
    s.key = "a";
    rightButtonToggle(s);
    EXPECT_EQ(s.key, c.keyAfter);
    // Only the key changes here; the mode must still be the old one when the toggle returns.
    EXPECT_EQ(s.topMode, c.topMode);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RightButton, ::testing::ValuesIn(toggleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct QuitCase {
    const char* name;
    int mouseButtons;
    RunState runStateBefore;
    bool quits;
    RunState runStateAfter;
};

// A lone middle button overwrites a pending reopen or copy quit. In the last two rows runState is
// Quit before and after although nothing was pressed to quit, so only the returned value tells
// whether this button ended the loop.
const QuitCase quitCases[] = {
    {"MiddleAloneQuits", 4, RunState::Quit, true, RunState::Quit},
    {"MiddleWinsOverAReopen", 4, RunState::ReopenOnTop, true, RunState::Quit},
    {"MiddleWinsOverACopyQuit", 4, RunState::QuitAfterCopy, true, RunState::Quit},
    {"MiddleWithLeftDoesNothing", 5, RunState::ReopenOrdinary, false, RunState::ReopenOrdinary},
    {"MiddleWithRightDoesNothing", 6, RunState::Quit, false, RunState::Quit},
    {"InactiveWindowDoesNothing", -1, RunState::Quit, false, RunState::Quit},
};

class MiddleButton : public ::testing::TestWithParam<QuitCase> {};

TEST_P(MiddleButton, EndsTheLoopOnlyWhenAlone) {
    const QuitCase& c = GetParam();
    AppState s;
    s.mouseButtons = c.mouseButtons;
    s.runState = c.runStateBefore;
    EXPECT_EQ(middleButtonQuit(s), c.quits);
    EXPECT_EQ(s.runState, c.runStateAfter);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MiddleButton, ::testing::ValuesIn(quitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionKeys, ReopenInTheirModeWhateverTheCurrentOne) {
    for (TopMode mode : {TopMode::Ordinary, TopMode::OnTop}) {
        AppState s;
        s.topMode = mode;
        switchToOrdinary(s);
        EXPECT_EQ(s.runState, RunState::ReopenOrdinary);
        EXPECT_EQ(s.topMode, TopMode::Ordinary);
        // The first switch left the mode Ordinary, so it is set back for the second one to start
        // from the looped mode too.
        s.topMode = mode;
        switchToOnTop(s);
        EXPECT_EQ(s.runState, RunState::ReopenOnTop);
        EXPECT_EQ(s.topMode, TopMode::OnTop);
    }
}

// ---- The place restore. The window opens centred on the monitor under the pointer.

struct RestoreCase {
    const char* name;
    std::vector<sim::Rect> monitors;
    int savedX, savedY;
    int expectX, expectY;   // where the window stands, and winX, winY afterwards
};

// Left, top, right, bottom. Right and bottom lie just outside the monitor, so the second one
// starts at the 1024 where the first ends.
const std::vector<sim::Rect> primary{{0, 0, 1024, 768}};
const std::vector<sim::Rect> twoSideBySide{{0, 0, 1024, 768}, {1024, 0, 2048, 768}};

// Centring at 400, 256 on 1024 by 768 makes the window 224 by 256. At -176, 720 a piece of 48 by
// 48 shows and the place is kept; at -200, -240 only 24 by 16 shows and it is refused. Area does
// not decide: at 912, 738 each monitor shows 112 by 30, more pixels than 48 by 48, yet too low a
// strip.
const RestoreCase restoreCases[] = {
    {"OnTheMonitor", primary, 100, 200, 100, 200},
    {"AtTheLeftEdge", primary, 0, 50, 0, 50},
    {"PartlyShown", primary, -176, 720, -176, 720},
    {"OnlyACornerStaysCentred", primary, 1023, 767, 400, 256},
    {"OnlyTheOtherCornerStaysCentred", primary, -200, -240, 400, 256},
    {"ThinStripOnEachOfTwoMonitorsStaysCentred", twoSideBySide, 912, 738, 400, 256},
    {"OnTheSecondMonitor", twoSideBySide, 1500, 300, 1500, 300},
    {"MonitorGoneStaysCentred", primary, 1500, 300, CentreX, CentreY},
    {"JustPastTheLeftEdge", primary, -224, 100, CentreX, CentreY},
    {"JustBelowTheBottom", primary, 10, 768, CentreX, CentreY},
};

class RestorePlace : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestorePlace, UsesTheSavedPlaceOnlyWhereAMonitorShowsIt) {
    const RestoreCase& c = GetParam();
    sim::reset();
    sim::setMonitors(c.monitors);
    // Monitors and pointer must be set before the window opens, as they decide where it is
    // centred. This point is on the first monitor in both layouts, so a refused place gives the
    // same centre.
    sim::setPointer(512, 384);
    script::openNoteWindow();
    AppState s;
    s.winX = c.savedX;
    s.winY = c.savedY;
    restorePlace(s);
    int x = 0, y = 0;
    sim::windowPos(x, y);
    EXPECT_EQ(x, c.expectX);
    EXPECT_EQ(y, c.expectY);
    // A refused place must also be replaced in the state, or winX and winY would go on naming a
    // spot where the window is not.
    EXPECT_EQ(s.winX, c.expectX);
    EXPECT_EQ(s.winY, c.expectY);
}

INSTANTIATE_TEST_SUITE_P(Places, RestorePlace, ::testing::ValuesIn(restoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// ---- The drag step: one window event per pass.

namespace {

WindowEvent press(int button) { return {ButtonDownEvent, button}; }
WindowEvent release(int button) { return {ButtonUpEvent, button}; }
WindowEvent doubleClick(int button) { return {DoubleClickEvent, button}; }
// The two values before dx and dy are the same in each move, so a distance the window travels can
// come only from dx and dy.
WindowEvent move(int dx, int dy) { return {PointerMoveEvent, 100, 100, dx, dy}; }
WindowEvent keyDown() { return {KeyDownEvent, 30, 'a'}; }
WindowEvent focusIn() { return {FocusInEvent}; }

// The lock is released on return, so it is not held while the following dragStep runs.
void queue(const WindowEvent& event) {
    ScreenLockGuard lock;
    queueEvent(event);
}

struct DragCase {
    const char* name;
    std::vector<WindowEvent> events;
    int dx, dy;   // the window's move from where it opened
    bool draggingAfter;
};

// Moves add up while dragging: 5 - 2 = 3 across and 3 + 4 = 7 down in the first row. A release of
// either button tried here ends the drag, so after release(2) the move is dropped although the
// left button never came up.
const DragCase dragCases[] = {
    {"LeftPressThenMoves", {press(1), move(5, 3), move(-2, 4)}, 3, 7, true},
    {"MoveWithoutPressIsDropped", {move(5, 3)}, 0, 0, false},
    {"ReleaseEndsTheDrag", {press(1), move(5, 0), release(1), move(5, 0)}, 5, 0, false},
    {"RightPressStartsNone", {press(2), move(5, 5)}, 0, 0, false},
    {"MiddlePressStartsNone", {press(4), move(5, 5)}, 0, 0, false},
    {"DoubleClickStartsNone", {doubleClick(1), move(5, 5)}, 0, 0, false},
    {"RightReleaseEndsALeftDrag", {press(1), press(2), release(2), move(5, 5)}, 0, 0, false},
    {"PressReleasePressStarts", {press(1), release(1), press(1), move(4, -4)}, 4, -4, true},
    {"OtherEventsAreDropped", {press(1), keyDown(), focusIn(), move(-6, 2)}, -6, 2, true},
};

// Also used by plain TEST_F tests, which have no parameter and so must not call GetParam.
class Drag : public ::testing::TestWithParam<DragCase> {
protected:
    AppState s;
    int openX = 0, openY = 0;

    void SetUp() override {
        script::freshNoteWindow();
        readWindowPos(openX, openY);
    }
};

TEST_P(Drag, MovesByThePointersMovementWhileTheLeftButtonIsDown) {
    const DragCase& c = GetParam();
    for (const WindowEvent& event : c.events) {
        queue(event);
        dragStep(s);
    }
    int x = 0, y = 0;
    sim::windowPos(x, y);
    EXPECT_EQ(x, openX + c.dx);
    EXPECT_EQ(y, openY + c.dy);
    // Without a net move the table asks nothing of winX and winY.
    if (c.dx || c.dy) {
        EXPECT_EQ(s.winX, x);
        EXPECT_EQ(s.winY, y);
    }
    EXPECT_EQ(s.dragging, c.draggingAfter);
}

INSTANTIATE_TEST_SUITE_P(Events, Drag, ::testing::ValuesIn(dragCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drag, TakesOneEventPerStep) {
    queue(press(1));
    queue(move(10, 10));
    dragStep(s);
    EXPECT_TRUE(s.dragging);
    int x = 0, y = 0;
    sim::windowPos(x, y);
    // The move is still queued: the first step took the press alone.
    EXPECT_EQ(x, openX);
    dragStep(s);
    sim::windowPos(x, y);
    EXPECT_EQ(x, openX + 10);
    dragStep(s);   // an empty queue changes nothing
    EXPECT_TRUE(s.dragging);
}

// A move not yet carried out is not added up: each step starts from the reported place.
TEST_F(Drag, EachStepStartsFromTheReportedPlace) {
    // A step that added to the kept winX would end at 10000 instead of 50 + 1 = 51.
    s.winX = 9999;
    queue(press(1));
    dragStep(s);
    // Moving the window between press and move also rules out a start place remembered from the
    // press.
    moveWindowTo(50, 60);
    queue(move(1, 2));
    dragStep(s);
    int x = 0, y = 0;
    sim::windowPos(x, y);
    EXPECT_EQ(x, 51);
    EXPECT_EQ(y, 62);
    EXPECT_EQ(s.winX, 51);
}

}  // namespace
