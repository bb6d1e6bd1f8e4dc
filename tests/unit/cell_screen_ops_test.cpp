// The application's screen operations on the stand-in window: they reach the open window's
// cell screen, and without a window they do nothing and read back 0.
#include <gtest/gtest.h>

#include <string>

#include "display/cell_screen.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

TEST(ScreenOps, StartOrderOnANewWindow) {
    ASSERT_EQ(script::freshNoteWindow(), 0);
    EXPECT_EQ(cellChar(28, 32), 32);
    EXPECT_EQ(cellColour(28, 32), 0xFF000000u);

    setTextGrid(28, 16);
    setColour(0x220099, 0xDDDD88);
    for (int i = 0; i < 16; ++i) printText(std::string(28, ' '), true);
    EXPECT_EQ(cursorRow(), 16);
    EXPECT_EQ(cursorCol(), 1);
    const CellScreen* s = sim::screen();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 224 * 256; ++i) ASSERT_EQ(s->pixels()[i], 0xDDDD88u) << i;

    locate(2, 3);
    printText("\a", false);
    printNumber(-0.5, false);
    EXPECT_EQ(sim::beepCount(), 1);
    EXPECT_EQ(cellChar(3, 2), '-');
    EXPECT_EQ(cellColour(6, 2), 0xDDDD88u);
    EXPECT_EQ(cursorCol(), 7);
}

TEST(ScreenOps, WithoutAWindowNothingHappens) {
    sim::reset();
    setTextGrid(28, 16);
    setColour(1, 2);
    locate(2, 2);
    printText("abc", true);
    printNumber(1, false);
    EXPECT_EQ(cursorRow(), 0);
    EXPECT_EQ(cursorCol(), 0);
    EXPECT_EQ(cellChar(1, 1), 0);
    EXPECT_EQ(cellColour(1, 1), 0u);
}

// An open with a bad argument fails before it touches the open window: the old window, its
// place and its cells stay.
TEST(StandInWindow, BadArgumentsKeepTheOpenWindow) {
    // width, height, depth
    const int bad[][3] = {{0, 256, 32}, {224, -1, 32}, {224, 256, 12}, {224, 256, 0}};
    for (const auto& b : bad) {
        SCOPED_TRACE(std::to_string(b[0]) + "x" + std::to_string(b[1]) + "x" +
                     std::to_string(b[2]));
        ASSERT_EQ(script::freshNoteWindow(), 0);
        setTextGrid(28, 16);
        printText("kept", false);
        moveWindowTo(100, 120);
        EXPECT_NE(openWindow(b[0], b[1], b[2], 16), 0);
        EXPECT_TRUE(sim::windowOpen());
        EXPECT_EQ(sim::openCount(), 1);
        int x = 0, y = 0;
        readWindowPos(x, y);
        EXPECT_EQ(x, 100);
        EXPECT_EQ(y, 120);
        EXPECT_EQ(cellChar(1, 1), 'k');
        EXPECT_EQ(cursorCol(), 5);
    }
}

// The window opens centred on the monitor under the pointer; a pointer off every monitor
// counts for the nearest one.
TEST(StandInWindow, CentredOnTheMonitorNearestThePointer) {
    struct Case {
        int pointerX, pointerY;
        int x, y;   // where the 224 x 256 window opens
    } cases[] = {
        {512, 384, CentreX, CentreY},          // on the left monitor
        {1500, 100, 1024 + CentreX, CentreY},  // on the right one
        {1023, 767, CentreX, CentreY},  // the left monitor's last pixel
        {1024, 0, 1024 + CentreX, CentreY},  // the right monitor's first
        {3000, 384, 1024 + CentreX, CentreY},  // right of both
        {-50, 900, CentreX, CentreY},   // left of and below both
        {1030, -5000, 1024 + CentreX, CentreY},  // far above, nearer the right one
        {1020, 1000, CentreX, CentreY},  // below, nearer the left one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointerX) + "," + std::to_string(c.pointerY));
        sim::reset();
        sim::setMonitors({{0, 0, 1024, 768}, {1024, 0, 2048, 768}});
        sim::setPointer(c.pointerX, c.pointerY);
        ASSERT_EQ(script::openNoteWindow(), 0);
        int x = 0, y = 0;
        readWindowPos(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}
