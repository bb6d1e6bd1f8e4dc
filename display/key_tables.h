// The key tables of the input layer: which PC BIOS code a key gives, and which virtual keys
// make a scan code count as held.
#pragma once

#include <array>
#include <cstdint>

#include "display/window.h"

// One entry of a BIOS column: below 256 the character the BIOS gives for the key (the layer
// takes the typed character instead); from 256 up an extended code in the high byte, low byte
// 0; 0 when the key gives nothing with that modifier.
struct BiosKeyRow {
    int plain, shift, ctrl, alt;
};

// A key of the separate navigation block, found by its scan code.
struct NavigationKeyRow {
    int scanCode;
    BiosKeyRow codes;
};

// A scan code of the held-key table and the one or two virtual keys that hold it (0: none).
struct HeldKeyRow {
    int scanCode;
    int virtualKey, otherVirtualKey;
};

// Indexed by set-1 scan code 0 to 88.
extern const std::array<BiosKeyRow, 89> biosKeys;
extern const std::array<NavigationKeyRow, 12> navigationKeys;
extern const std::array<HeldKeyRow, 86> heldKeys;

// The extended-code key (code << 8 | 0xFF) as the key buffer holds it.
constexpr int extendedKey(int code) { return code << 8 | 0xFF; }

// The scan code the held-key table gives a virtual key; 0 when it is not there.
int scanCodeOfVirtualKey(int virtualKey);
