// The note's named key codes are the codes that the input layer's key tables give those keys.
// That the keyboard's messages come out as the tables' codes is input_keys_test's part; here
// only the names are held to the tables, so a name that drifts from its key fails.
#include <gtest/gtest.h>

#include "app/key_codes.h"
#include "display/key_tables.h"

namespace {

// The row of a key of the separate navigation block, by its scan code.
const BiosKeyRow& navigation(int scanCode) {
    for (const NavigationKeyRow& row : navigationKeys)
        if (row.scanCode == scanCode) return row.codes;
    ADD_FAILURE() << "no navigation key " << scanCode;
    return biosKeys[0];
}

constexpr int ext(unsigned char code) { return code << 8; }   // as the tables hold it

struct NamedKey {
    const char* key;
    int tableCode;   // the tables' code for the key
    int named;       // the note's name for it, in the tables' form
};

const NamedKey namedKeys[] = {
    {"F1", biosKeys[59].plain, ext(key::F1)},
    {"F2", biosKeys[60].plain, ext(key::F2)},
    {"F3", biosKeys[61].plain, ext(key::F3)},
    {"F12", biosKeys[88].plain, ext(key::F12)},
    {"Insert", navigation(82).plain, ext(key::Insert)},
    {"Ctrl+Insert", navigation(82).ctrl, ext(key::CtrlInsert)},
    {"Home", navigation(71).plain, ext(key::Home)},
    {"Page Up", navigation(73).plain, ext(key::PageUp)},
    {"Page Down", navigation(81).plain, ext(key::PageDown)},
    {"Up", navigation(72).plain, ext(key::Up)},
    {"Down", navigation(80).plain, ext(key::Down)},
    {"Left", navigation(75).plain, ext(key::Left)},
    {"Right", navigation(77).plain, ext(key::Right)},
    {"Ctrl+Left", navigation(75).ctrl, ext(key::CtrlLeft)},
    {"Ctrl+Right", navigation(77).ctrl, ext(key::CtrlRight)},
    {"Ctrl+C", biosKeys[46].ctrl, key::CtrlC},
    {"Ctrl+V", biosKeys[47].ctrl, key::CtrlV},
    {"Backspace", biosKeys[14].plain, key::Backspace},
    {"Enter", biosKeys[28].plain, key::Enter},
    {"Esc", biosKeys[1].plain, key::Esc},
};

TEST(KeyCodes, AreTheCodesTheKeyTablesGiveTheKeys) {
    for (const NamedKey& k : namedKeys) EXPECT_EQ(k.named, k.tableCode) << k.key;
}

}  // namespace
