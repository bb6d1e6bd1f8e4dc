// Key strings: every key of the key-string table through the stand-in's US keyboard and the
// real message handling, the key buffer's ring, and what Alt, F10 and the close request give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/input.h"
#include "display/input_messages.h"
#include "display/key_tables.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

namespace {

// The braces build a two-character string, 0xFF and then the code, so ext(59) holds the bytes FF
// 3B. The casts are needed because codes such as 133, and 0xFF itself, do not fit a signed char
// and would not compile here as a narrowing.
KeyString ext(int code) { return KeyString{static_cast<char>(0xFF), static_cast<char>(code)}; }
// Parentheses matter here: they ask for one copy of the character, where braces would make a
// two-character string of 1 and the code.
KeyString chr(int code) { return KeyString(1, static_cast<char>(code)); }

// An empty string from pollKey ends the loop, so a caller gets every waiting key, oldest first,
// and leaves the buffer empty for its next case.
std::vector<KeyString> drainKeys() {
    std::vector<KeyString> keys;
    for (KeyString k = pollKey(); !k.empty(); k = pollKey()) keys.push_back(k);
    return keys;
}

// Events and key strings are read separately: one press can leave both, so a test that checks both
// has to drain both.
std::vector<WindowEvent> drainEvents() {
    std::vector<WindowEvent> events;
    for (WindowEvent e; nextEvent(&e);) events.push_back(e);
    return events;
}

class Keys : public ::testing::Test {
protected:
    // Keys that wait in the buffer survive the opening of another window (see
    // BufferOutlivesTheWindow), so openNoteWindow alone would not do as a clean start.
    void SetUp() override {
        script::freshNoteWindow();
    }
};

// An empty list of strings is a claim too: the press must be accepted and yet give no key.
// Shift+Tab has two entries because it leaves ext(15) first and chr(9) after it.
struct KeyCase {
    const char* key;
    bool shift, ctrl;
    std::vector<KeyString> strings;   // what the polls give, in order
};

// The key-string table, row by row: alone, with Shift, with Ctrl.
const KeyCase keyStringTable[] = {
    {"F1", false, false, {ext(59)}}, {"F1", true, false, {ext(84)}}, {"F1", false, true, {ext(94)}},
    {"F2", false, false, {ext(60)}}, {"F3", false, false, {ext(61)}},
    {"F5", true, false, {ext(88)}},  {"F9", false, false, {ext(67)}}, {"F9", true, false, {ext(92)}},
    {"F9", false, true, {ext(102)}},
    {"F11", false, false, {ext(133)}}, {"F11", true, false, {ext(135)}},
    {"F11", false, true, {ext(137)}},
    {"F12", false, false, {ext(134)}}, {"F12", true, false, {ext(136)}},
    {"F12", false, true, {ext(138)}},
    {"Home", false, false, {ext(71)}}, {"Home", true, false, {ext(71)}},
    {"Home", false, true, {ext(119)}},
    {"Up", false, false, {ext(72)}}, {"Up", true, false, {ext(72)}}, {"Up", false, true, {ext(141)}},
    {"Prior", false, false, {ext(73)}}, {"Prior", true, false, {ext(73)}},
    {"Prior", false, true, {ext(132)}},
    {"Left", false, false, {ext(75)}}, {"Left", true, false, {ext(75)}},
    {"Left", false, true, {ext(115)}},
    {"KP_Begin", false, false, {ext(76)}}, {"KP_Begin", true, false, {}},
    {"KP_Begin", false, true, {ext(143)}},
    {"Right", false, false, {ext(77)}}, {"Right", true, false, {ext(77)}},
    {"Right", false, true, {ext(116)}},
    {"End", false, false, {ext(79)}}, {"End", true, false, {ext(79)}}, {"End", false, true, {ext(117)}},
    {"Down", false, false, {ext(80)}}, {"Down", true, false, {ext(80)}},
    {"Down", false, true, {ext(145)}},
    {"Next", false, false, {ext(81)}}, {"Next", true, false, {ext(81)}},
    {"Next", false, true, {ext(118)}},
    {"Insert", false, false, {ext(82)}}, {"Insert", true, false, {ext(82)}},
    {"Insert", false, true, {ext(146)}},
    {"Delete", false, false, {ext(83)}}, {"Delete", true, false, {ext(83)}},
    {"Delete", false, true, {ext(147)}},
    {"Tab", false, false, {chr(9)}}, {"Tab", true, false, {ext(15), chr(9)}},
    // Ctrl before Shift
    {"Left", true, true, {ext(115)}}, {"F1", true, true, {ext(94)}},
};

// The keypad with Num Lock off gives the navigation codes, and nothing with Shift; with Num
// Lock on it types digits.
const KeyCase keypadCases[] = {
    {"KP_Home", false, false, {ext(71)}}, {"KP_Home", true, false, {}},
    {"KP_Home", false, true, {ext(119)}},
    {"KP_Up", false, false, {ext(72)}},   {"KP_Prior", false, false, {ext(73)}},
    {"KP_Left", false, false, {ext(75)}}, {"KP_Left", true, false, {}},
    {"KP_Left", false, true, {ext(115)}},
    {"KP_Right", false, false, {ext(77)}}, {"KP_End", false, false, {ext(79)}},
    {"KP_Down", false, false, {ext(80)}}, {"KP_Down", true, false, {}},
    {"KP_Next", false, false, {ext(81)}}, {"KP_Insert", false, false, {ext(82)}},
    {"KP_Insert", true, false, {}},       {"KP_Insert", false, true, {ext(146)}},
    {"KP_Delete", false, false, {ext(83)}}, {"KP_Delete", false, true, {ext(147)}},
    {"KP_7", false, false, {"7"}},        {"KP_0", false, false, {"0"}},
    {"KP_Decimal", false, false, {"."}},  {"KP_Enter", false, false, {chr(13)}},
    {"KP_Divide", false, false, {"/"}},   {"KP_Add", false, false, {"+"}},
};

// Characters and control characters: what the character message gives, and nothing more.
const KeyCase characterCases[] = {
    {"a", false, false, {"a"}},        {"A", false, false, {"A"}},
    {"a", true, false, {"A"}},         {"exclam", false, false, {"!"}},
    {"space", false, false, {" "}},    {"a", false, true, {chr(1)}},
    {"c", false, true, {chr(3)}},      {"v", false, true, {chr(22)}},
    {"z", false, true, {chr(26)}},     {"BackSpace", false, false, {chr(8)}},
    {"Return", false, false, {chr(13)}}, {"Return", false, true, {chr(10)}},
    {"Escape", false, false, {chr(27)}}, {"BackSpace", false, true, {chr(127)}},
    {"Shift_L", false, false, {}},     {"Control_L", false, false, {}},
    {"Super_L", false, false, {}},     {"Menu", false, false, {}},
    {"F10", false, false, {}},         {"F10", true, false, {}},
};

// Takes a half-open pointer range so that the fixed tables and the vector built at run time share
// one check. A failed ASSERT returns from this helper only, leaving out the remaining cases of its
// range.
void expectKeyStrings(const KeyCase* begin, const KeyCase* end) {
    for (const KeyCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->key) + (c->shift ? " +Shift" : "") + (c->ctrl ? " +Ctrl" : ""));
        ASSERT_TRUE(sim::pressKey(c->key, c->shift, c->ctrl));
        // The whole list is compared, so a surplus or misplaced string fails as a missing one
        // does. Draining also keeps one case's keys out of the next.
        EXPECT_EQ(drainKeys(), c->strings);
    }
}

TEST_F(Keys, GiveTheKeyStringTable) {
    expectKeyStrings(std::begin(keyStringTable), std::end(keyStringTable));
}

// F1 to F9 run through 59 to 67 alone, 84 to 92 with Shift and 94 to 102 with Ctrl.
TEST_F(Keys, FunctionKeysRunThroughTheirRanges) {
    const char* const names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};
    std::vector<KeyCase> cases;
    for (int f = 1; f <= 9; ++f) {
        // With f counting from 1, the bases lie one below each range: F1 gives 59, 84 and 94, and
        // F9 gives 67, 92 and 102.
        cases.push_back({names[f - 1], false, false, {ext(58 + f)}});
        cases.push_back({names[f - 1], true, false, {ext(83 + f)}});
        cases.push_back({names[f - 1], false, true, {ext(93 + f)}});
    }
    expectKeyStrings(cases.data(), cases.data() + cases.size());
}

TEST_F(Keys, KeypadGivesNavigationCodesWithNumLockOffAndNoneWithShift) {
    expectKeyStrings(std::begin(keypadCases), std::end(keypadCases));
}

TEST_F(Keys, CharactersArriveAsTheirCodes) {
    expectKeyStrings(std::begin(characterCases), std::end(characterCases));
}

// The tables rely on this refusal: a misspelt key name in a row that expects no strings would
// otherwise pass unnoticed.
TEST_F(Keys, UnknownNameIsRefused) { EXPECT_FALSE(sim::pressKey("NoSuchKey", false, false)); }

TEST_F(Keys, AltCombinationsGiveNothing) {
    sim::holdKey("Alt_L", true);
    for (const char* key : {"x", "a", "F1", "F4", "Left", "Home", "Return", "Tab", "1"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(sim::pressKey(key, false, false));
        EXPECT_EQ(drainKeys(), std::vector<KeyString>{});
    }
    sim::holdKey("Alt_L", false);
    // Letting Alt go must not deliver a key late, so the buffer is looked at once more after the
    // release.
    EXPECT_EQ(drainKeys(), std::vector<KeyString>{});
}

TEST_F(Keys, AltF10AndAltF4AreSwallowedWithoutEvents) {
    struct Case {
        const char* key;
        bool withAlt;
    };
    for (Case c : {Case{"F10", false}, Case{"F4", true}, Case{"Return", true}}) {
        SCOPED_TRACE(c.key);
        // This sets Alt's state without adding an event of its own, as the next test shows: its
        // count of 2 is the Return key's down and up alone.
        if (c.withAlt) sim::holdVirtualKey(vk::Menu, true);
        ASSERT_TRUE(sim::pressKey(c.key, false, false));
        sim::holdVirtualKey(vk::Menu, false);
        EXPECT_EQ(drainEvents().size(), 0u);
        // Alt+F4 is the system's usual way to close a window; here it must neither close it nor
        // leave an event.
        EXPECT_TRUE(sim::windowOpen());
    }
    // Alt pressed and released by itself, this time as a real key, must leave no event either.
    sim::holdKey("Alt_L", true);
    sim::holdKey("Alt_L", false);
    EXPECT_EQ(drainEvents().size(), 0u);
}

// Alt+Enter does nothing only where the window's flags forbid the full-screen switch.
TEST_F(Keys, AltEnterIsAnOrdinaryKeyWithoutNoFullScreenSwitch) {
    struct Case {
        int flags;
        size_t events;   // the Return key's down and up, or nothing
    };
    // MaskShaped stands beside NoFullScreenSwitch because it swallows the key as well; only the
    // Frameless window hears of it.
    for (Case c : {Case{Frameless, 2}, Case{NoFullScreenSwitch, 0}, Case{MaskShaped, 0}}) {
        SCOPED_TRACE(c.flags);
        script::openNoteWindow(c.flags);
        sim::holdVirtualKey(vk::Menu, true);
        ASSERT_TRUE(sim::pressKey("Return", false, false));
        sim::holdVirtualKey(vk::Menu, false);
        EXPECT_EQ(drainEvents().size(), c.events);
        // Holds for all three flags: even where the down and up events arrive, Return with Alt
        // held gives no key string.
        EXPECT_EQ(drainKeys(), std::vector<KeyString>{});
    }
}

TEST_F(Keys, CloseRequestGivesKeyAndEventAndTheWindowStays) {
    sim::requestClose();
    // 107 is not among the codes allowed for the key tables in the last test, so a program can
    // tell a close request from a pressed key.
    EXPECT_EQ(drainKeys(), std::vector<KeyString>{ext(107)});
    std::vector<WindowEvent> events = drainEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, CloseRequestEvent);
    EXPECT_TRUE(sim::windowOpen());
}

TEST_F(Keys, TypedCharactersGoFromUnicodeTo437) {
    struct Case {
        const char* utf8;
        int code;
    };
    for (Case c : {Case{"a", 'a'}, Case{"ë", 137}, Case{"é", 130}, Case{"ß", 225},
                   Case{"€", '?'}, Case{"Ω", 234}, Case{"?", '?'}}) {
        SCOPED_TRACE(c.utf8);
        sim::typeChar(c.utf8);
        EXPECT_EQ(drainKeys(), std::vector<KeyString>{chr(c.code)});
    }
}

TEST_F(Keys, RepeatCountStoresThatManyCodes) {
    struct Case {
        int repeat;
        size_t stored;
    };
    for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.repeat);
        charMessage('x', c.repeat, false);
        EXPECT_EQ(drainKeys(), std::vector<KeyString>(c.stored, "x"));
    }
    KeyMessage f1{.virtualKey = 0x70, .scanCode = 59, .repeatCount = 3};
    keyMessage(f1);
    EXPECT_EQ(drainKeys(), std::vector<KeyString>(3, ext(59)));
}

// The window once took its characters in the system's code page: what that lacked (a box
// line, a face) became '?' and Greek letters their look-alikes. The characters from 256 are
// real characters now; character 0 still gives no key.
TEST_F(Keys, CharactersOfEveryPlaneArriveAsTheir437Bytes) {
    struct Case {
        char16_t unit;
        int code;   // -1: no key
    };
    for (Case c : {Case{u'│', 0xB3}, Case{u'α', 0xE0}, Case{u'°', 0xF8}, Case{u'²', 0xFD},
                   Case{u'é', 0x82}, Case{u'☺', 1}, Case{u'⌂', 127}, Case{u'Ā', '?'},
                   Case{u'€', '?'}, Case{u'•', '?'}, Case{u'◘', '?'}, Case{u'○', '?'},
                   Case{u'◙', '?'}, Case{u'♪', '?'}, Case{0x09, 9}, Case{0x0D, 13},
                   Case{0, -1}}) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        charMessage(c.unit, 1, false);
        EXPECT_EQ(drainKeys(), c.code < 0 ? std::vector<KeyString>{} : std::vector<KeyString>{chr(c.code)});
    }
}

// A character outside the first plane comes as two units and gives one '?'; a lone half too.
TEST_F(Keys, ASurrogatePairGivesOneQuestionMark) {
    charMessage(0xD83D, 1, false);
    charMessage(0xDE00, 1, false);
    charMessage('a', 1, false);
    charMessage(0xDE00, 1, false);
    charMessage(0xD83D, 1, false);
    charMessage('b', 1, false);
    EXPECT_EQ(drainKeys(), (std::vector<KeyString>{"?", "a", "?", "?", "b"}));
}

// The ring once held 15 keys, so a program typing a burst lost all but the last 15.
TEST_F(Keys, BufferKeepsTheNewest256InOrder) {
    struct Case {
        int typed, kept;
    };
    for (Case c : {Case{256, 256}, Case{300, 256}}) {
        SCOPED_TRACE(c.typed);
        std::vector<KeyString> typed;
        // The letters cycle so that order shows. Of 300 keys the first 44 are lost, and the oldest
        // one kept is number 44 counted from 0: 44 % 26 is 18, an 's'.
        for (int i = 0; i < c.typed; ++i) typed.push_back(chr('a' + i % 26));
        for (const KeyString& key : typed) sim::typeChar(key);
        EXPECT_EQ(drainKeys(), std::vector<KeyString>(typed.end() - c.kept, typed.end()));
        EXPECT_EQ(pollKey(), "");
    }
}

// Only what repeats a held key is discarded: the key messages and character messages with
// bit 30 set, and the codes of a repeat count beyond the first. Fresh presses stay in order.
TEST_F(Keys, DiscardingRepeatsKeepsEveryFreshPressInOrder) {
    sim::holdKey("y", true);
    sim::holdKey("y", true);          // an auto-repeat: key-down and character with bit 30
    sim::holdKey("Left", true);
    sim::holdKey("Left", true);       // a repeated extended key
    sim::holdKey("Left", false);
    sim::holdKey("y", false);
    charMessage('z', 3, false);
    charMessage('w', 1, true);
    sim::pressKey("y", false, false);
    KeyMessage f1{.virtualKey = 0x70, .scanCode = 59, .repeatCount = 2};
    keyMessage(f1);
    EXPECT_TRUE(discardRepeatedKeys());
    EXPECT_EQ(drainKeys(), (std::vector<KeyString>{"y", ext(75), "z", "y", ext(59)}));
    EXPECT_FALSE(discardRepeatedKeys());
}

TEST_F(Keys, BufferOutlivesTheWindow) {
    sim::pressKey("q", false, false);
    script::openNoteWindow();
    EXPECT_EQ(drainKeys(), std::vector<KeyString>{"q"});
}

TEST_F(Keys, KeyEventsCarryScanCodeAndCharacter) {
    sim::holdKey("Escape", true);
    sim::holdKey("Escape", true);
    sim::holdKey("Escape", false);
    sim::pressKey("Left", false, false);
    // Menu gives no key string in the character table, yet its down and up still arrive as events.
    sim::pressKey("Menu", false, false);
    struct Expected {
        int type, scanCode, charCode;
    };
    // Character 0 marks a key that types nothing. Escape keeps its 27 in the repeat and in the
    // release too.
    const Expected expected[] = {
        {KeyDownEvent, 1, 27}, {KeyRepeatEvent, 1, 27}, {KeyUpEvent, 1, 27},
        {KeyDownEvent, 75, 0}, {KeyUpEvent, 75, 0},     {KeyDownEvent, 93, 0},
        {KeyUpEvent, 93, 0},
    };
    std::vector<WindowEvent> events = drainEvents();
    // Must be an ASSERT: with more events than expected the loop below would read past the end of
    // the array.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, expected[i].type);
        EXPECT_EQ(events[i].code, expected[i].scanCode);
        EXPECT_EQ(events[i].detail, expected[i].charCode);
    }
}

// What a key string can carry: the codes of the key-string table and the close request.
TEST(KeyTables, OnlyTheTablesCodesReachTheKeyBuffer) {
    std::vector<int> allowed = {15, 71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83, 115, 116, 117,
                                118, 119, 132, 141, 143, 145, 146, 147};
    // Adds 59 to 68, 84 to 93 and 94 to 103, one code per state for each of ten function keys.
    for (int f = 0; f < 10; ++f) allowed.insert(allowed.end(), {59 + f, 84 + f, 94 + f});
    for (int c = 133; c <= 138; ++c) allowed.push_back(c);
    auto check = [&](int entry) {
        // A table entry keeps an extended code in its upper byte: 59 is stored as 59 * 256 =
        // 15104, and 15104 >> 8 gives 59 back. Entries below 256 carry no such code and are passed
        // over.
        if (entry < 256) return;
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), entry >> 8), allowed.end())
            << (entry >> 8);
    };
    for (const BiosKeyRow& row : biosKeys) {
        for (int entry : {row.plain, row.shift, row.ctrl}) check(entry);
    }
    for (const NavigationKeyRow& row : navigationKeys) {
        for (int entry : {row.codes.plain, row.codes.shift, row.codes.ctrl}) check(entry);
    }
}

}  // namespace

// SendInput's Unicode input: each character comes as a key message of vk::Packet whose scan
// code field holds the character's low byte. That was read as a key's place, so ';' gave F1,
// 'H' Up, 'Q' Page Down and 'X' F12 besides the character.
TEST_F(Keys, ACharacterSentAsAKeyIsThatCharacterAlone) {
    for (int ch = 0x20; ch < 0x7F; ++ch) {
        const std::string text(1, static_cast<char>(ch));
        SCOPED_TRACE(text);
        sim::sendCharacterKeys(text);
        EXPECT_EQ(drainKeys(), std::vector<KeyString>{text});
    }
    sim::sendCharacterKeys("│α☺");
    EXPECT_EQ(drainKeys(), (std::vector<KeyString>{chr(0xB3), chr(0xE0), chr(1)}));
}

// Shift+Tab gives 255 15 and then its character 9: the two key strings of one key message. Once
// every queued key was kept, the 9 typed a tab after the 255 15; the drain takes it out as it
// takes out the repeats, and leaves the keys around it.
TEST_F(Keys, TheDrainTakesOutTheTabOfShiftTab) {
    sim::pressKey("a", false, false);
    sim::pressKey("Tab", true, false);
    sim::pressKey("Tab", false, false);
    sim::pressKey("Tab", true, false);
    sim::typeChar("\t");   // a tab after Shift+Tab's, of a key of its own
    EXPECT_TRUE(discardRepeatedKeys());
    EXPECT_EQ(drainKeys(), (std::vector<KeyString>{"a", ext(15), chr(9), ext(15), chr(9)}));
}

// Esc is read as held at the end of a pass. A tap whose press and release both fell between two
// looks was missed; it now reads as held once.
TEST_F(Keys, AnEscTapReadsAsHeldOnce) {
    EXPECT_FALSE(isKeyHeld(EscScanCode));
    sim::pressKey("Escape", false, false);
    EXPECT_TRUE(isKeyHeld(EscScanCode));
    EXPECT_FALSE(isKeyHeld(EscScanCode));
    sim::holdKey("Escape", true);
    sim::holdKey("Escape", true);   // an auto-repeat is no new tap
    sim::holdKey("Escape", false);
    EXPECT_TRUE(isKeyHeld(EscScanCode));
    EXPECT_FALSE(isKeyHeld(EscScanCode));
    sim::sendCharacterKeys("\x01");   // a character whose code is Esc's scan code
    EXPECT_FALSE(isKeyHeld(EscScanCode));
}
