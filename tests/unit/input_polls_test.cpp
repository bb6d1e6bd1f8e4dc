// sleepMs and its key check, and the held-key table.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "display/input.h"
#include "display/input_messages.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

namespace {

// Records the length of each pause sleepMs makes instead of judging it by a clock, and can store a
// key in the middle of a wait. SetUp hooks the simulator's pause callback, which appends to pauses
// and stores 'k' once their count reaches keyAtPause. The held-key tests use the same fresh window
// but feed key state through the simulator or setHeldKeys.
class Polls : public ::testing::Test {
protected:
    void SetUp() override {
        script::freshNoteWindow();
        sim::onPause([this](int ms) {
            pauses.push_back(ms);
            if (static_cast<int>(pauses.size()) == keyAtPause) storeKey('k');
        });
    }
    // The callback captures this fixture, so it must be unhooked before the fixture is destroyed.
    void TearDown() override { sim::onPause(nullptr); }
    std::vector<int> pauses;
    int keyAtPause = 0;   // a key arrives during this pause (1 the first); 0 never
};

struct SleepCase {
    int ms;
    int keyAtPause;
    std::vector<int> pauses;
};

// With 151 and no key, three looks of 50 ms leave 1 ms, hence the short last pause. A row with -1
// needs a keyAtPause above 0, or nothing would end its wait.
const SleepCase sleepCases[] = {
    {-1, 3, {50, 50, 50}},       // waits for a key, looking every 50 ms
    {150, 0, {50, 50, 50}},      // no key: the whole time
    {150, 1, {50}},              // a key during the first 50 ms ends it
    {151, 0, {50, 50, 50, 1}},
    {100, 0, {50, 50}},
    {99, 1, {99}},               // below 100 a plain pause
    {5, 0, {5}},
    {1, 0, {1}},
    {0, 0, {}},
    {-2, 0, {}},
};

TEST_F(Polls, SleepMsPausesByItsRanges) {
    for (const SleepCase& c : sleepCases) {
        SCOPED_TRACE(c.ms);
        // keyAtPause is compared with the size of pauses, so the count must restart for each row.
        pauses.clear();
        keyAtPause = c.keyAtPause;
        sleepMs(c.ms);
        EXPECT_EQ(pauses, c.pauses);
        // Takes the 'k' a row may have stored; left waiting, it would cut the next row's sleep
        // short.
        pollKey();
    }
}

TEST_F(Polls, SleepMsReturnsAtOnceForAKeyStoredBeforeIt) {
    storeKey('a');
    sleepMs(-1);
    storeKey('b');
    sleepMs(500);
    EXPECT_EQ(pauses, std::vector<int>{});
}

TEST_F(Polls, PollingClearsTheKeyWaitingFlag) {
    storeKey('a');
    EXPECT_EQ(pollKey(), "a");
    // Were the flag still set after the poll, sleepMs would return with no pause at all; the key
    // at the second pause ends the wait.
    keyAtPause = 2;
    sleepMs(-1);
    EXPECT_EQ(pauses, (std::vector<int>{50, 50}));
}

TEST_F(Polls, EscIsHeldWhileDownAndTheWindowActive) {
    EXPECT_FALSE(isKeyHeld(1));
    sim::holdKey("Escape", true);
    EXPECT_TRUE(isKeyHeld(1));
    sim::holdKey("Escape", false);
    EXPECT_FALSE(isKeyHeld(1));
    sim::holdKey("Escape", true);
    sim::setActive(false, false);
    EXPECT_FALSE(isKeyHeld(1));
    EXPECT_EQ(pollKey(), "\x1b");   // its character came all the same
}

TEST_F(Polls, HeldKeysFollowTheirVirtualKeys) {
    struct Case {
        int virtualKey;
        std::vector<int> scanCodes;
    };
    const Case cases[] = {
        {0x10, {42, 54}},    // either Shift holds both
        {0x11, {29}},        {0x12, {56}},       {'A', {30}},     {'0', {11}},
        {0x6D, {12}},        {0x6F, {53}},       {0x67, {71}},    {0x24, {71}},
        {0x6E, {83}},        {0x7B, {88}},       {0x5D, {93}},    {0x0C, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        std::array<std::uint8_t, 256> keyboard{};
        // The high bit marks a virtual key as down, as in the Windows keyboard state.
        keyboard[c.virtualKey] = 0x80;
        setHeldKeys(keyboard);
        std::vector<int> held;
        for (int scan = 0; scan < 128; ++scan) {
            if (isKeyHeld(scan)) held.push_back(scan);
        }
        // Exact equality also shows that each call replaces the table: the previous row's keys are
        // no longer held.
        EXPECT_EQ(held, c.scanCodes);
    }
}

TEST_F(Polls, ScanCodesOutsideTheTableAreNeverHeld) {
    std::array<std::uint8_t, 256> keyboard;
    keyboard.fill(0x80);
    setHeldKeys(keyboard);
    EXPECT_TRUE(isKeyHeld(1));
    // 74 and 76 lie inside the range but stay unheld even with every virtual key down.
    for (int scan : {-1, 0, 74, 76, 128, 1000}) EXPECT_FALSE(isKeyHeld(scan)) << scan;
}

TEST_F(Polls, EscReadsAsHeldOnceTheSessionEnds) {
    EXPECT_FALSE(isKeyHeld(1));
    sim::endSession();
    EXPECT_TRUE(isKeyHeld(1));
    // Only Esc is shown to change: another key, 57, still reads as up.
    EXPECT_FALSE(isKeyHeld(57));
}

}  // namespace
