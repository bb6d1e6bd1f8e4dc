// The note's named key codes are the key strings that the keys give: each name pressed on the
// stand-in's keyboard, through the real input code.
#include <gtest/gtest.h>

#include <string>

#include "app/key_codes.h"
#include "display/input.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

namespace {

KeyString twoByte(unsigned char code) { return KeyString{char(0xFF), static_cast<char>(code)}; }
KeyString oneByte(char code) { return KeyString(1, code); }

struct NamedKey {
    const char* key;   // as xdotool names it
    bool ctrl;
    KeyString string;
};

const NamedKey namedKeys[] = {
    {"F1", false, twoByte(key::F1)},
    {"F2", false, twoByte(key::F2)},
    {"F3", false, twoByte(key::F3)},
    {"F12", false, twoByte(key::F12)},
    {"Insert", false, twoByte(key::Insert)},
    {"Insert", true, twoByte(key::CtrlInsert)},
    {"Home", false, twoByte(key::Home)},
    {"Prior", false, twoByte(key::PageUp)},
    {"Next", false, twoByte(key::PageDown)},
    {"Up", false, twoByte(key::Up)},
    {"Down", false, twoByte(key::Down)},
    {"Left", false, twoByte(key::Left)},
    {"Right", false, twoByte(key::Right)},
    {"Left", true, twoByte(key::CtrlLeft)},
    {"Right", true, twoByte(key::CtrlRight)},
    {"c", true, oneByte(key::CtrlC)},
    {"v", true, oneByte(key::CtrlV)},
    {"BackSpace", false, oneByte(key::Backspace)},
    {"Return", false, oneByte(key::Enter)},
    {"Escape", false, oneByte(key::Esc)},
};

TEST(KeyCodes, AreTheKeyStringsTheKeysGive) {
    script::freshNoteWindow();
    for (const NamedKey& k : namedKeys) {
        SCOPED_TRACE(std::string(k.key) + (k.ctrl ? " +Ctrl" : ""));
        ASSERT_TRUE(sim::pressKey(k.key, false, k.ctrl));
        EXPECT_EQ(pollKey(), k.string);
        EXPECT_EQ(pollKey(), "");
    }
}

}  // namespace
