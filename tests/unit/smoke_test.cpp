#include <gtest/gtest.h>

#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

TEST(StandIn, OpensCentredWindow) {
    EXPECT_EQ(script::freshNoteWindow(), 0);
    int x = 0, y = 0;
    readWindowPos(x, y);
    // Half the spare width, 800 >> 1 = 400.
    EXPECT_EQ(x, (1024 - 224) >> 1);
    EXPECT_EQ(y, (768 - 256) >> 1);
}
