// Whole runs of the note on the stand-in: the right-button toggle, the middle-button quit, and
// a drag whose place the header keeps for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"
#include "tests/script/script.h"
#include "tests/unit/case_names.h"

namespace {

using script::Centre;
using script::idle;
using script::Place;
using script::scenario;
using script::windowPlace;

class PlacementScenario : public ::testing::Test {
protected:
    script::TempFolder folder;
    script::RunOptions run;
    int flagsAtEnd = 0, opensAtEnd = 0;
    Place placeAtEnd{};

    void SetUp() override {
        run.appdata = folder.path();
        run.whenDone = [this] {
            flagsAtEnd = sim::windowFlags();
            opensAtEnd = sim::openCount();
            placeAtEnd = windowPlace();
        };
    }

    std::string noteFile() const { return folder.noteFile(); }
    void setHeaderPlace(const std::string& text) { script::setHeaderPlaceIn(noteFile(), text); }
    Place headerPlace() const { return script::headerPlaceIn(noteFile()); }
};

struct ToggleRun {
    int clicks;
    bool onTop;
    int opens;
};

TEST_F(PlacementScenario, EachRightClickSwitchesTheStackingExactlyOnce) {
    for (ToggleRun r : {ToggleRun{1, true, 2}, ToggleRun{2, false, 3}}) {
        std::filesystem::remove(noteFile());
        script::Outcome outcome = script::play(scenario("place_right_click.txt", r.clicks), run);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ((flagsAtEnd & StayOnTop) != 0, r.onTop) << r.clicks << " clicks";
        EXPECT_EQ(opensAtEnd, r.opens) << r.clicks << " clicks";
        EXPECT_EQ(placeAtEnd, Centre);
    }
}

TEST_F(PlacementScenario, MiddleClickEndsAtOnce) {
    script::Outcome outcome = script::play(scenario("place_middle_click.txt"), run);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.endedEarly);
    EXPECT_EQ(headerPlace(), Centre);
}

// dpi  where the note opens  where the pointer takes the button
struct DragCase {
    int dpi;
    Place centre, from;
};

class PlacementDrag : public PlacementScenario, public ::testing::WithParamInterface<DragCase> {};

// The left button goes down over the window in pass 3, the pointer moves 4 right and 3 down
// in each of passes 4 to 8, and the button comes up in pass 10: at any display scale the window
// moves as far as the pointer, 20 and 15 screen pixels.
TEST_P(PlacementDrag, MovesTheWindowAndTheNextStartOpensThere) {
    const DragCase& c = GetParam();
    run.dpi = c.dpi;
    run.afterPass = script::dragBy20And15(c.from);
    script::play(idle(20), run);
    const Place moved{c.centre.x + 20, c.centre.y + 15};
    EXPECT_EQ(placeAtEnd, moved);
    EXPECT_EQ(headerPlace(), moved);
    run.afterPass = nullptr;
    script::play(idle(2), run);
    EXPECT_EQ(placeAtEnd, moved);
}

INSTANTIATE_TEST_SUITE_P(Placement, PlacementDrag,
                         ::testing::Values(DragCase{96, Centre, {Centre.x + 100, Centre.y + 100}},
                                           DragCase{192, {288, 128}, {288 + 200, 128 + 200}}),
    [](const auto& info) { return cases::caseName(info.index, "dpi " + std::to_string(info.param.dpi)); });

// header text            where the next start opens
struct HeaderCase {
    const char* header;
    Place opens;
};

const HeaderCase headerCases[] = {
    {"100 120 1", {100, 120}},
    {"-150 700 1", {-150, 700}},     // partly shown: 74 x 68 pixels on the monitor
    {"-200 700 1", Centre},          // only 24 x 68 pixels: too little to take hold of
    {"3000 2000 1", Centre},         // on a monitor that is gone
};

TEST_F(PlacementScenario, SavedPlaceIsUsedOnlyWhereAMonitorShowsIt) {
    for (const HeaderCase& c : headerCases) {
        script::play(idle(1), run);
        setHeaderPlace(c.header);
        script::play(idle(2), run);
        EXPECT_EQ(placeAtEnd, c.opens) << c.header;
        EXPECT_EQ(headerPlace(), c.opens) << c.header;
    }
}

}  // namespace
