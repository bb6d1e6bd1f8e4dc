// The window's rules that both the real window and the stand-in follow: which open requests
// are refused, the flags a window always gets, where it is centred and when a monitor shows it.
// What an open, an activation and the session's end do to the input state is the input tests'.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "display/display_state.h"
#include "display/input.h"
#include "display/input_messages.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "display/window_rules.h"
#include "tests/script/fixture.h"

namespace {

// width  height  depth  valid
struct RequestCase {
    int width, height, depth;
    bool valid;
};

const RequestCase requestCases[] = {
    {224, 256, 32, true}, {224, 256, 1, true},   {224, 256, 2, true},   {224, 256, 4, true},
    {224, 256, 8, true},  {224, 256, 15, true},  {224, 256, 16, true},  {224, 256, 24, true},
    {1, 1, 32, true},     {224, 256, 0, false},  {224, 256, 3, false},  {224, 256, 12, false},
    {224, 256, 64, false}, {224, 256, -32, false}, {0, 256, 32, false}, {224, 0, 32, false},
    {-1, 256, 32, false}, {224, -256, 32, false},
};

TEST(WindowRules, OpenRequestsNeedAPositiveSizeAndAKnownDepth) {
    for (const RequestCase& c : requestCases) {
        EXPECT_EQ(validWindowRequest(c.width, c.height, c.depth), c.valid)
            << c.width << " x " << c.height << " x " << c.depth;
    }
}

// requested  effective
struct FlagsCase {
    int requested, effective;
};

const FlagsCase flagsCases[] = {
    {0, 0},
    {MaskShaped, MaskShaped | Frameless | NoFullScreenSwitch},
    {MaskShaped | StayOnTop, MaskShaped | StayOnTop | Frameless | NoFullScreenSwitch},
    {MaskShaped | Frameless, MaskShaped | Frameless | NoFullScreenSwitch},
    {Frameless, Frameless},                      // frameless alone may still go full screen
    {NoFullScreenSwitch, NoFullScreenSwitch},    // and the other way round
    {StayOnTop, StayOnTop},
};

TEST(WindowRules, AMaskShapedWindowIsAlwaysFramelessAndNeverFullScreen) {
    for (const FlagsCase& c : flagsCases) {
        EXPECT_EQ(effectiveFlags(c.requested), c.effective) << c.requested;
    }
}

// The stand-in reports the same effective flags.
TEST(WindowRules, TheStandInOpensWithTheEffectiveFlags) {
    for (const FlagsCase& c : flagsCases) {
        ASSERT_EQ(script::freshNoteWindow(c.requested), 0);
        EXPECT_EQ(sim::windowFlags(), c.effective) << c.requested;
    }
}

// monitor  window size  top-left corner
struct CentreCase {
    ScreenRect monitor;
    int width, height;
    ScreenPoint at;
};

const CentreCase centreCases[] = {
    {{0, 0, 1024, 768}, 224, 256, {400, 256}},
    {{1024, 0, 2048, 768}, 224, 256, {1424, 256}},
    {{0, 0, 1024, 768}, 448, 512, {288, 128}},
    {{0, 0, 1025, 769}, 224, 256, {400, 256}},        // an odd span halves down
    {{-1280, -200, 0, 824}, 224, 256, {-752, 184}},   // left of and above the primary
    {{0, 0, 200, 200}, 224, 256, {-12, -28}},         // larger than the monitor: even spans
    {{0, 0, 201, 201}, 224, 256, {-12, -28}},         // odd negative spans -23 and -55
    {{0, 0, 223, 255}, 224, 256, {-1, -1}},           // -1 halves to -1, not 0
    {{-101, -101, 100, 100}, 224, 256, {-113, -129}}, // odd negative spans off the origin
};

TEST(WindowRules, CentringHalvesTheSpareSpanByArithmeticShift) {
    for (const CentreCase& c : centreCases) {
        ScreenPoint at = centredOn(c.monitor, c.width, c.height);
        EXPECT_EQ(at.x, c.at.x) << c.monitor.left << "," << c.monitor.top << " " << c.width;
        EXPECT_EQ(at.y, c.at.y) << c.monitor.left << "," << c.monitor.top << " " << c.height;
    }
}

// x  y  scale  shown on the 1024 x 768 monitor at (0, 0)
struct ShownCase {
    int x, y, scale;
    bool shown;
};

// A place that left only a corner of the window on the monitor once counted as shown, and the
// note opened where it could hardly be seen or taken with the mouse.
const ShownCase shownCases[] = {
    {0, 0, 1, true},         {400, 256, 1, true},
    {-176, 0, 1, true},      {-177, 0, 1, false},     // 48 and 47 columns on the monitor
    {0, -208, 1, true},      {0, -209, 1, false},     // 48 and 47 rows
    {976, 720, 1, true},     {977, 720, 1, false},    // 48 x 48, 47 x 48 at the bottom right
    {1023, 767, 1, false},   {-200, -240, 1, false},  // one pixel, 24 x 16: a corner only
    {1024, 0, 1, false},     {0, 768, 1, false},
    // at scale 2 the window is 448 x 512
    {-400, 0, 2, true},      {-400, 0, 1, false},     {-401, 0, 2, false},
    {0, -464, 2, true},      {-200, -240, 2, true},
    // places from a damaged header at the ends of the int range
    {INT_MAX, INT_MAX, 1, false}, {INT_MAX - 100, 0, 2, false}, {INT_MIN, INT_MIN, 3, false},
};

TEST(WindowRules, AMonitorShowsTheWindowWhereItHolds48By48OfItsPixelsAtItsScale) {
    const ScreenRect monitor{0, 0, 1024, 768};
    for (const ShownCase& c : shownCases) {
        EXPECT_EQ(showsEnoughOf(monitor, windowRect(c.x, c.y, 224, 256, c.scale)), c.shown)
            << c.x << "," << c.y << " at " << c.scale;
    }
}

}  // namespace
