#include <gtest/gtest.h>

#include "display/sim/sim.h"
#include "display/window.h"

TEST(StandIn, OpensCentredWindow) {
    sim::reset();
    EXPECT_EQ(openWindow(224, 256, 32, 0, MaskShaped, 0), 0);
    int x = 0, y = 0;
    readWindowPos(x, y);
    EXPECT_EQ(x, (1024 - 224) >> 1);
    EXPECT_EQ(y, (768 - 256) >> 1);
}
