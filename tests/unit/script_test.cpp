// The scripted runner: its line format, its cell dump, and a shared scenario played through it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/app_state.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

struct LineCase {
    std::string line;
    bool valid;
    bool givesStep;
    Step step;
};

class ScriptLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ScriptLineTest, ParsesAsTheRunnerAndTheEndToEndPlayerRead) {
    const LineCase& c = GetParam();
    std::optional<Step> step;
    ASSERT_EQ(parseLine(c.line, step), c.valid) << c.line;
    ASSERT_EQ(step.has_value(), c.givesStep) << c.line;
    if (!step) return;
    EXPECT_EQ(step->key, c.step.key);
    EXPECT_EQ(step->shift, c.step.shift);
    EXPECT_EQ(step->ctrl, c.step.ctrl);
    EXPECT_EQ(step->text, c.step.text);
    EXPECT_EQ(step->button, c.step.button);
    EXPECT_EQ(step->idle, c.step.idle);
    EXPECT_EQ(step->packets, c.step.packets);
    EXPECT_EQ(step->tap, c.step.tap);
    EXPECT_EQ(step->tapEscape, c.step.tapEscape);
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptLineTest,
    testing::Values(LineCase{"a", true, true, {.key = "a"}},
                    LineCase{"Prior\r", true, true, {.key = "Prior"}},
                    LineCase{"shift+Right", true, true, {.key = "Right", .shift = true}},
                    LineCase{"ctrl+shift+v", true, true, {.key = "v", .shift = true, .ctrl = true}},
                    LineCase{"text ë", true, true, {.text = "ë"}},
                    LineCase{"text  ", true, true, {.text = " "}},
                    LineCase{"mouse middle", true, true, {.button = 4}},
                    LineCase{"idle 3", true, true, {.idle = 2}},
                    LineCase{"packet a;=b", true, true, {.packets = "a;=b"}},
                    LineCase{"tap right", true, true, {.tap = 2}},
                    LineCase{"tap Escape", true, true, {.tapEscape = true}},
                    LineCase{"tap left", false, false, {}},
                    LineCase{"packet ", false, false, {}},
                    LineCase{"idle 0", true, false, {}},
                    LineCase{"", true, false, {}},
                    LineCase{"# a comment", true, false, {}},
                    LineCase{"mouse wheel", false, false, {}},
                    LineCase{"idle x", false, false, {}},
                    LineCase{"text ", false, false, {}},
                    LineCase{"two keys", false, false, {}},
                    LineCase{"shift+", false, false, {}}),
    cases::namedBy(&LineCase::line));

TEST(ScriptCells, DumpsSixteenRowsOf28Records) {
    TempFolder dir;
    play({}, {.appdata = dir.path()});
    std::istringstream cells(cellsText());
    std::string line;
    std::getline(cells, line);
    EXPECT_EQ(line.substr(0, 16), "20:ffff66:dddd88");   // row 1 after the redraw of Esc
    for (int row = 2; row <= 16; ++row) std::getline(cells, line);
    EXPECT_EQ(line.size(), 28u * 17 - 1);
    EXPECT_EQ(line.substr(0, 16), "20:220099:dddd88");
    EXPECT_FALSE(std::getline(cells, line));
}

// Shift and Ctrl are held while an Escape line's key is handled, as for any other line; the
// runner once pressed Escape without them, so the marks it keeps were wiped on the stand-in only.
struct EscapeCase {
    const char* line;
    Colour marked;   // the background of the cell that shift+Right marked, after the end
};

TEST(ScriptEscape, HoldsTheModifiersOfItsLine) {
    for (EscapeCase c : {EscapeCase{"Escape", PaperColour}, EscapeCase{"shift+Escape", ShiftMarkColour},
                         EscapeCase{"ctrl+Escape", ShiftMarkColour}}) {
        SCOPED_TRACE(c.line);
        TempFolder dir;
        writeFileBytes(dir.noteFile(),
                       recordLine({CentreX, CentreY, 1}) + pageBytes(3, 2, {"abc"}));
        Outcome out = play(steps({"shift+Right", c.line}), {.appdata = dir.path()});
        EXPECT_EQ(out.exitCode, 0);
        EXPECT_EQ(cellBackground(3, 2), c.marked);
    }
}

// The scenario that the end-to-end test plays to the real window as well.
TEST(ScriptScenario, NotePagesWritesBothPages) {
    TempFolder dir;
    Outcome out = play(scenario("note_pages.txt"), {.appdata = dir.path()});
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_FALSE(out.endedEarly);
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), 744u);
    EXPECT_EQ(bytes.substr(24 + 13 * 24 + 24, 24), "Hi  e middelste muiskey.");
    EXPECT_EQ(bytes.substr(384, 26), recordLine({4, 15}) + "wo");
    EXPECT_EQ(screenRow(1), "             1              ");
}

}  // namespace
