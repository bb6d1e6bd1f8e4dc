// The mouse state, the pointer and button events, activation changes and the event queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "display/display_state.h"
#include "display/input.h"
#include "display/input_messages.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

namespace {

struct Mouse {
    int result, x, y, wheel, buttons, clip;
    bool operator==(const Mouse&) const = default;
};

Mouse mouse() {
    Mouse m{};
    m.result = readMouse(m.x, m.y, m.wheel, m.buttons, m.clip);
    return m;
}

const Mouse nowhere{1, -1, -1, -1, -1, -1};

std::vector<int> eventTypes() {
    std::vector<int> types;
    for (WindowEvent e; nextEvent(&e);) types.push_back(e.type);
    return types;
}

// A window centred on the 1024 x 768 monitor, its entry already reported.
class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        script::freshNoteWindow();
        sim::windowPos(left, top);
        sim::movePointer(left + 10, top + 20);
        sim::movePointer(left + 11, top + 20);
        eventTypes();
    }
    int left = 0, top = 0;
};

TEST_F(Pointer, ReadMouseGivesTheStateInsideTheActiveWindow) {
    sim::pressButton(2);
    EXPECT_EQ(mouse(), (Mouse{0, 11, 20, 0, 2, 0}));
    sim::pressButton(1);
    EXPECT_EQ(mouse().buttons, 3);
    sim::releaseButton(2);
    EXPECT_EQ(mouse().buttons, 1);
    sim::releaseButton(1);
    EXPECT_EQ(mouse().buttons, 0);
}

// The window hears of the pointer outside while a button is down (it has the capture), and
// otherwise at the next message it gets: none comes while the pointer rests elsewhere.
TEST_F(Pointer, ReadMouseGivesMinusOneOutsideOrInactive) {
    sim::pressButton(1);
    sim::movePointer(left - 1, top + 20);
    EXPECT_EQ(mouse(), nowhere);
    sim::movePointer(left + 224, top + 20);
    EXPECT_EQ(mouse(), nowhere);
    sim::movePointer(left + 223, top + 255);
    EXPECT_EQ(mouse().result, 0);
    sim::releaseButton(1);
    sim::movePointer(left - 1, top + 20);
    EXPECT_EQ(mouse().result, 0);   // nothing told the window yet
    sim::turnWheel(1, false);
    EXPECT_EQ(mouse(), nowhere);
    sim::setActive(false, false);
    EXPECT_EQ(mouse(), nowhere);
    sim::setActive(true, true);
    EXPECT_EQ(mouse(), nowhere);
}

TEST_F(Pointer, MoveDeltasAddUpToThePointersMovement) {
    const int path[][2] = {{2, 0}, {1, -1}, {0, 0}, {2, -1}};   // 5 right, 2 up in all
    int x = left + 11, y = top + 20;
    for (const auto& step : path) sim::movePointer(x += step[0], y += step[1]);
    int dx = 0, dy = 0;
    for (WindowEvent e; nextEvent(&e);) {
        ASSERT_EQ(e.type, PointerMoveEvent);
        dx += e.dx;
        dy += e.dy;
    }
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, -2);
}

TEST_F(Pointer, MoveEventCarriesClientPositionAndScreenDelta) {
    sim::movePointer(left + 14, top + 18);
    WindowEvent e;
    ASSERT_TRUE(nextEvent(&e));
    // type, client position, screen steps
    EXPECT_EQ(std::tie(e.type, e.code, e.detail, e.dx, e.dy),
              std::make_tuple(PointerMoveEvent, 14, 18, 3, -2));
}

TEST_F(Pointer, WindowMovingUnderAStillPointerQueuesNoMove) {
    int px = left + 50, py = top + 50;
    sim::movePointer(px, py);
    eventTypes();
    moveWindowTo(left + 30, top + 40);
    sim::movePointer(px, py);
    EXPECT_EQ(eventTypes(), std::vector<int>{});
    EXPECT_EQ(mouse().x, 20);
}

// Every message notes whether the pointer lies in the window, a key message too.
TEST_F(Pointer, AKeyMessageNotesThatTheWindowMovedAwayFromThePointer) {
    moveWindowTo(left + 300, top);
    sim::pressKey("a", false, false);
    EXPECT_EQ(mouse(), nowhere);
}

// Leaving is reported by the system while a button is down, and without one by the next
// message that finds the pointer outside.
TEST_F(Pointer, EntryIsReportedInsteadOfTheFirstMoveAndLeavingAfterIt) {
    sim::movePointer(left - 5, top + 20);
    EXPECT_EQ(eventTypes(), std::vector<int>{});
    sim::turnWheel(1, false);
    EXPECT_EQ(eventTypes(), (std::vector<int>{PointerLeaveEvent, WheelEvent}));
    sim::movePointer(left + 5, top + 20);
    EXPECT_EQ(eventTypes(), std::vector<int>{PointerEnterEvent});
    sim::movePointer(left + 6, top + 20);
    EXPECT_EQ(eventTypes(), std::vector<int>{PointerMoveEvent});
    sim::pressButton(1);
    sim::movePointer(left - 5, top + 20);
    EXPECT_EQ(eventTypes(), (std::vector<int>{ButtonDownEvent, PointerMoveEvent, PointerLeaveEvent}));
    sim::releaseButton(1);
}

// The system's report of the pointer leaving is a timer on some systems, which wakes the window
// while the pointer rests over it: it is asked for only while a button is down.
TEST_F(Pointer, TheLeaveReportIsAskedForOnlyWhileAButtonIsDown) {
    setPointerInside(false);   // the leaving, found by a message
    setPointerInside(true);
    EXPECT_FALSE(pointerMoved(5, 20, left + 5, top + 20));   // an entry without a button
    EXPECT_TRUE(buttonPressed(1, false));
    pointerLeft();
    EXPECT_TRUE(pointerMoved(6, 20, left + 6, top + 20));    // an entry with one down
    EXPECT_EQ(buttonReleased(1), 0);
}

TEST_F(Pointer, FirstMoveAfterAnOpenOnlyRemembers) {
    script::openNoteWindow();
    sim::setActive(false, false);
    sim::movePointer(left + 30, top + 30);   // inactive: remembered, nothing queued
    sim::setActive(true, false);
    eventTypes();
    sim::movePointer(left + 31, top + 30);
    sim::movePointer(left + 33, top + 30);
    std::vector<WindowEvent> events;
    for (WindowEvent e; nextEvent(&e);) events.push_back(e);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dx, 1);
    EXPECT_EQ(events[1].dx, 2);
}

TEST_F(Pointer, ButtonsQueueDownUpAndDoubleClick) {
    struct Step {
        bool press;
        int bit;
        long long pauseBefore;
        int type;
    };
    const Step steps[] = {
        {true, 1, 0, ButtonDownEvent},   {false, 1, 0, ButtonUpEvent},
        {true, 1, 100, DoubleClickEvent}, {false, 1, 0, ButtonUpEvent},
        {true, 1, 100, ButtonDownEvent}, {false, 1, 0, ButtonUpEvent},     // a third press
        {true, 1, 600, ButtonDownEvent}, {false, 1, 0, ButtonUpEvent},     // too slow
        {true, 4, 100, ButtonDownEvent}, {false, 4, 0, ButtonUpEvent},     // another button
        {true, 8, 0, ButtonDownEvent},   {true, 16, 0, ButtonDownEvent},
        {false, 8, 0, ButtonUpEvent},    {false, 16, 0, ButtonUpEvent},
    };
    for (const Step& s : steps) {
        if (s.pauseBefore) sleepMs(static_cast<int>(s.pauseBefore));
        if (s.press) sim::pressButton(s.bit);
        if (!s.press) sim::releaseButton(s.bit);
        WindowEvent e;
        ASSERT_TRUE(nextEvent(&e));
        EXPECT_EQ(e.type, s.type);
        EXPECT_EQ(e.code, s.bit);
    }
}

TEST_F(Pointer, WheelsCountStepsWhateverTheirSize) {
    sim::turnWheel(120, false);
    sim::turnWheel(360, false);
    sim::turnWheel(-1, false);
    sim::turnWheel(-120, true);
    const int expected[][2] = {{WheelEvent, 1}, {WheelEvent, 2}, {WheelEvent, 1}, {HWheelEvent, -1}};
    for (const auto& x : expected) {
        WindowEvent e;
        ASSERT_TRUE(nextEvent(&e));
        EXPECT_EQ(e.type, x[0]);
        EXPECT_EQ(e.code, x[1]);
    }
    EXPECT_EQ(mouse().wheel, 1);
}

TEST_F(Pointer, ActivationChangesQueueFocusAndClearButtonsAndHeldKeys) {
    sim::pressButton(1);
    sim::holdKey("Escape", true);
    eventTypes();
    sim::setActive(false, false);
    EXPECT_EQ(eventTypes(), (std::vector<int>{PointerLeaveEvent, FocusOutEvent}));
    EXPECT_FALSE(isKeyHeld(1));
    sim::setActive(true, true);
    EXPECT_EQ(eventTypes(), std::vector<int>{});
    sim::setActive(true, false);
    EXPECT_EQ(eventTypes(), (std::vector<int>{FocusInEvent, PointerEnterEvent}));
    EXPECT_EQ(mouse().buttons, 0);
    sim::setActive(false, false);
    sim::movePointer(left - 50, top);
    eventTypes();
    sim::setActive(true, false);
    EXPECT_EQ(eventTypes(), std::vector<int>{FocusInEvent});   // the pointer is outside
}

// active  minimized  counts as active  focus event
struct ActivationCase {
    bool active, minimized, countsActive;
    std::int32_t focusEvent;
};

const ActivationCase activationCases[] = {
    {true, false, true, FocusInEvent},
    {true, true, false, 0},   // activated while minimized: no focus yet
    {false, false, false, FocusOutEvent},
    {false, true, false, FocusOutEvent},
};

// The activation rule in one place: the input layer alone decides whether the window counts
// as active, from the message's two facts.
TEST(Activation, CountsOnlyWhenNotMinimized) {
    for (const ActivationCase& c : activationCases) {
        SCOPED_TRACE(std::to_string(c.active) + " " + std::to_string(c.minimized));
        ASSERT_EQ(script::freshNoteWindow(), 0);
        activationChanged(c.active, c.minimized);
        EXPECT_EQ(displayState().input.active, c.countsActive);
        WindowEvent e{};
        bool queued = nextEvent(&e);
        EXPECT_EQ(queued, c.focusEvent != 0);
        if (queued) {
            EXPECT_EQ(e.type, c.focusEvent);
        }
    }
}

// An open starts the window's input afresh: active, no buttons, no wheel, no events; the key
// ring, the horizontal wheel and the pointer's place stay.
TEST_F(Pointer, OpenResetsButtonsWheelAndQueueButKeepsKeysAndThePosition) {
    sim::pressButton(1);
    sim::turnWheel(1, false);
    sim::turnWheel(1, true);
    InputState& in = displayState().input;
    in.active = false;
    storeKey('a');
    script::openNoteWindow();
    EXPECT_FALSE(nextEvent(nullptr));
    EXPECT_TRUE(in.active);
    EXPECT_EQ(in.mouse.buttons, 0);
    EXPECT_EQ(in.mouse.wheel, 0);
    EXPECT_EQ(in.mouse.hwheel, 1);
    EXPECT_EQ(in.mouse.x, 11);
    EXPECT_TRUE(in.mouse.firstMove);
    EXPECT_TRUE(in.mouse.tracked);
    EXPECT_EQ(pollKey(), "a");
}

TEST(EventQueue, HoldsTheNewest127) {
    script::freshNoteWindow();
    for (int i = 0; i < 128; ++i) queueEvent(WindowEvent{WheelEvent, i, 0, 0, 0});
    EXPECT_TRUE(nextEvent(nullptr));
    std::vector<int> seen;
    for (WindowEvent e; nextEvent(&e);) seen.push_back(e.code);
    ASSERT_EQ(seen.size(), 127u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 127);
}

TEST(EventQueue, WithoutAWindowNothingComes) {
    sim::reset();
    queueEvent(WindowEvent{FocusInEvent, 0, 0, 0, 0});
    WindowEvent e;
    EXPECT_FALSE(nextEvent(&e));
    EXPECT_FALSE(nextEvent(nullptr));
}


// readMouse tells the buttons as they stand, so a click whose press and release both came
// between two polls (a touchpad tap, an automation tool's click) was never seen: it shows as
// down once now, in the next poll only.
TEST_F(Pointer, AClickBetweenTwoPollsShowsOnceInTheNext) {
    for (int bit : {1, 2, 4}) {
        SCOPED_TRACE(bit);
        sim::pressButton(bit);
        sim::releaseButton(bit);
        EXPECT_EQ(mouse().buttons, bit);
        EXPECT_EQ(mouse().buttons, 0);
    }
    sim::pressButton(2);
    sim::releaseButton(2);
    sim::pressButton(4);
    EXPECT_EQ(mouse().buttons, 6);
    EXPECT_EQ(mouse().buttons, 4);
    sim::releaseButton(4);
    EXPECT_EQ(mouse().buttons, 0);
}

}  // namespace
