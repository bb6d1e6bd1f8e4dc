// The right-button toggle, F2 and F3, the middle-button quit and the place restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/placement.h"
#include "display/sim/sim.h"
#include "display/window.h"

namespace {

struct ToggleCase {
    const char* name;
    int mouseButtons, topMode;
    KeyString keyAfter;   // the pass's key was "a"
};

const ToggleCase toggleCases[] = {
    {"RightInOrdinaryWindowIsF3", 2, 1, KeyString{' ', 61}},
    {"RightOnTopIsF2", 2, 2, KeyString{' ', 60}},
    {"RightWithLeftDoesNothing", 3, 1, "a"},
    {"RightWithMiddleDoesNothing", 6, 2, "a"},
    {"LeftDoesNothing", 1, 1, "a"},
    {"InactiveWindowDoesNothing", -1, 1, "a"},
    {"NoButtonDoesNothing", 0, 2, "a"},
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
    EXPECT_EQ(s.topMode, c.topMode);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RightButton, ::testing::ValuesIn(toggleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct QuitCase {
    const char* name;
    int mouseButtons, runStateBefore;
    bool quits;
    int runStateAfter;
};

const QuitCase quitCases[] = {
    {"MiddleAloneQuits", 4, RunQuit, true, RunQuit},
    {"MiddleWinsOverAReopen", 4, RunReopenOnTop, true, RunQuit},
    {"MiddleWinsOverACopyQuit", 4, RunQuitAfterCopy, true, RunQuit},
    {"MiddleWithLeftDoesNothing", 5, RunReopenOrdinary, false, RunReopenOrdinary},
    {"MiddleWithRightDoesNothing", 6, RunQuit, false, RunQuit},
    {"InactiveWindowDoesNothing", -1, RunQuit, false, RunQuit},
};

class MiddleButton : public ::testing::TestWithParam<QuitCase> {};

TEST_P(MiddleButton, EndsTheLoopOnlyWhenAlone) {
    const QuitCase& c = GetParam();
    AppState s;
    s.mouseButtons = c.mouseButtons;
    s.RunState = c.runStateBefore;
    EXPECT_EQ(middleButtonQuit(s), c.quits);
    EXPECT_EQ(s.RunState, c.runStateAfter);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MiddleButton, ::testing::ValuesIn(quitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionKeys, ReopenInTheirModeWhateverTheCurrentOne) {
    for (int mode : {1, 2}) {
        AppState s;
        s.topMode = mode;
        switchToOrdinary(s);
        EXPECT_EQ(s.RunState, RunReopenOrdinary);
        EXPECT_EQ(s.topMode, 1);
        s.topMode = mode;
        switchToOnTop(s);
        EXPECT_EQ(s.RunState, RunReopenOnTop);
        EXPECT_EQ(s.topMode, 2);
    }
}

// ---- The place restore. The window opens centred on the monitor under the pointer.

struct RestoreCase {
    const char* name;
    std::vector<sim::Rect> monitors;
    int savedX, savedY;
    int expectX, expectY;   // where the window stands, and winX, winY afterwards
};

const std::vector<sim::Rect> primary{{0, 0, 1024, 768}};
const std::vector<sim::Rect> twoSideBySide{{0, 0, 1024, 768}, {1024, 0, 2048, 768}};

const RestoreCase restoreCases[] = {
    {"OnTheMonitor", primary, 100, 200, 100, 200},
    {"AtTheLeftEdge", primary, 0, 50, 0, 50},
    {"PartlyShown", primary, -223, 767, -223, 767},
    {"OnTheSecondMonitor", twoSideBySide, 1500, 300, 1500, 300},
    {"MonitorGoneStaysCentred", primary, 1500, 300, 400, 256},
    {"JustPastTheLeftEdge", primary, -224, 100, 400, 256},
    {"JustBelowTheBottom", primary, 10, 768, 400, 256},
};

class RestorePlace : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestorePlace, UsesTheSavedPlaceOnlyWhereAMonitorShowsIt) {
    const RestoreCase& c = GetParam();
    sim::reset();
    sim::setMonitors(c.monitors);
    sim::setPointer(512, 384);
    openWindow(224, 256, 32, 0, MaskShaped, 0);
    AppState s;
    s.winX = c.savedX;
    s.winY = c.savedY;
    restorePlace(s);
    int x = 0, y = 0;
    sim::windowPos(x, y);
    EXPECT_EQ(x, c.expectX);
    EXPECT_EQ(y, c.expectY);
    EXPECT_EQ(s.winX, c.expectX);
    EXPECT_EQ(s.winY, c.expectY);
}

INSTANTIATE_TEST_SUITE_P(Places, RestorePlace, ::testing::ValuesIn(restoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
