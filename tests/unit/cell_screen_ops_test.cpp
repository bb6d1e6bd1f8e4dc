// The application's screen operations on the stand-in window: they reach the open window's
// cell screen, and without a window they do nothing and read back 0.
#include <gtest/gtest.h>

#include <string>

#include "display/cell_screen.h"
#include "display/sim/sim.h"
#include "display/window.h"

TEST(ScreenOps, StartOrderOnANewWindow) {
    sim::reset();
    ASSERT_EQ(openWindow(224, 256, 32, 0, 16, 0), 0);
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
