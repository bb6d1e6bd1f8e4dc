#include "display/key_tables.h"

namespace {
constexpr int x(int code) { return code << 8; }   // an extended code as the BIOS gives it
}

// The PC BIOS keyboard codes by set-1 scan code: plain, with Shift, with Ctrl, with Alt.
// Characters stand as themselves; extended codes are x(code). The plain, Shift and Ctrl columns
// hold only the extended codes a key string can carry; the Alt column, which never reaches
// the key buffer, follows the BIOS in full (Alt+F4 is x(107)).
const std::array<BiosKeyRow, 89> biosKeys = {{
    /*  0 */ {0, 0, 0, 0},
    /*  1 Esc */ {27, 27, 27, x(1)},
    /*  2 1 */ {'1', '!', 0, x(120)},
    /*  3 2 */ {'2', '@', 0, x(121)},
    /*  4 3 */ {'3', '#', 0, x(122)},
    /*  5 4 */ {'4', '$', 0, x(123)},
    /*  6 5 */ {'5', '%', 0, x(124)},
    /*  7 6 */ {'6', '^', 30, x(125)},
    /*  8 7 */ {'7', '&', 0, x(126)},
    /*  9 8 */ {'8', '*', 0, x(127)},
    /* 10 9 */ {'9', '(', 0, x(128)},
    /* 11 0 */ {'0', ')', 0, x(129)},
    /* 12 - */ {'-', '_', 31, x(130)},
    /* 13 = */ {'=', '+', 0, x(131)},
    /* 14 Backspace */ {8, 8, 127, x(14)},
    /* 15 Tab */ {9, x(15), 0, x(165)},
    /* 16 q */ {'q', 'Q', 17, x(16)},
    /* 17 w */ {'w', 'W', 23, x(17)},
    /* 18 e */ {'e', 'E', 5, x(18)},
    /* 19 r */ {'r', 'R', 18, x(19)},
    /* 20 t */ {'t', 'T', 20, x(20)},
    /* 21 y */ {'y', 'Y', 25, x(21)},
    /* 22 u */ {'u', 'U', 21, x(22)},
    /* 23 i */ {'i', 'I', 9, x(23)},
    /* 24 o */ {'o', 'O', 15, x(24)},
    /* 25 p */ {'p', 'P', 16, x(25)},
    /* 26 [ */ {'[', '{', 27, x(26)},
    /* 27 ] */ {']', '}', 29, x(27)},
    /* 28 Enter */ {13, 13, 10, x(28)},
    /* 29 Ctrl */ {0, 0, 0, 0},
    /* 30 a */ {'a', 'A', 1, x(30)},
    /* 31 s */ {'s', 'S', 19, x(31)},
    /* 32 d */ {'d', 'D', 4, x(32)},
    /* 33 f */ {'f', 'F', 6, x(33)},
    /* 34 g */ {'g', 'G', 7, x(34)},
    /* 35 h */ {'h', 'H', 8, x(35)},
    /* 36 j */ {'j', 'J', 10, x(36)},
    /* 37 k */ {'k', 'K', 11, x(37)},
    /* 38 l */ {'l', 'L', 12, x(38)},
    /* 39 ; */ {';', ':', 0, x(39)},
    /* 40 ' */ {'\'', '"', 0, x(40)},
    /* 41 ` */ {'`', '~', 0, x(41)},
    /* 42 left Shift */ {0, 0, 0, 0},
    /* 43 \ */ {'\\', '|', 28, x(43)},
    /* 44 z */ {'z', 'Z', 26, x(44)},
    /* 45 x */ {'x', 'X', 24, x(45)},
    /* 46 c */ {'c', 'C', 3, x(46)},
    /* 47 v */ {'v', 'V', 22, x(47)},
    /* 48 b */ {'b', 'B', 2, x(48)},
    /* 49 n */ {'n', 'N', 14, x(49)},
    /* 50 m */ {'m', 'M', 13, x(50)},
    /* 51 , */ {',', '<', 0, x(51)},
    /* 52 . */ {'.', '>', 0, x(52)},
    /* 53 / */ {'/', '?', 0, x(53)},
    /* 54 right Shift */ {0, 0, 0, 0},
    /* 55 keypad * */ {'*', '*', 0, x(55)},
    /* 56 Alt */ {0, 0, 0, 0},
    /* 57 Space */ {' ', ' ', ' ', ' '},
    /* 58 Caps Lock */ {0, 0, 0, 0},
    /* 59 F1 */ {x(59), x(84), x(94), x(104)},
    /* 60 F2 */ {x(60), x(85), x(95), x(105)},
    /* 61 F3 */ {x(61), x(86), x(96), x(106)},
    /* 62 F4 */ {x(62), x(87), x(97), x(107)},
    /* 63 F5 */ {x(63), x(88), x(98), x(108)},
    /* 64 F6 */ {x(64), x(89), x(99), x(109)},
    /* 65 F7 */ {x(65), x(90), x(100), x(110)},
    /* 66 F8 */ {x(66), x(91), x(101), x(111)},
    /* 67 F9 */ {x(67), x(92), x(102), x(112)},
    /* 68 F10 */ {x(68), x(93), x(103), x(113)},
    /* 69 Num Lock */ {0, 0, 0, 0},
    /* 70 Scroll Lock */ {0, 0, 0, 0},
    /* 71 keypad 7, Home */ {x(71), '7', x(119), 0},
    /* 72 keypad 8, Up */ {x(72), '8', x(141), 0},
    /* 73 keypad 9, Page Up */ {x(73), '9', x(132), 0},
    /* 74 keypad - */ {'-', '-', 0, x(74)},
    /* 75 keypad 4, Left */ {x(75), '4', x(115), 0},
    /* 76 keypad 5 */ {x(76), '5', x(143), 0},
    /* 77 keypad 6, Right */ {x(77), '6', x(116), 0},
    /* 78 keypad + */ {'+', '+', 0, x(78)},
    /* 79 keypad 1, End */ {x(79), '1', x(117), 0},
    /* 80 keypad 2, Down */ {x(80), '2', x(145), 0},
    /* 81 keypad 3, Page Down */ {x(81), '3', x(118), 0},
    /* 82 keypad 0, Insert */ {x(82), '0', x(146), 0},
    /* 83 keypad ., Delete */ {x(83), '.', x(147), 0},
    /* 84 */ {0, 0, 0, 0},
    /* 85 */ {0, 0, 0, 0},
    /* 86 */ {0, 0, 0, 0},
    /* 87 F11 */ {x(133), x(135), x(137), x(139)},
    /* 88 F12 */ {x(134), x(136), x(138), x(140)},
}};

// The extended keys without a character (the separate navigation block, and the keypad's
// Enter and slash), by scan code: plain, with Shift, with Ctrl, with Alt; 0 gives nothing.
const std::array<NavigationKeyRow, 12> navigationKeys = {{
    {71, {x(71), x(71), x(119), x(151)}},    // Home
    {72, {x(72), x(72), x(141), x(152)}},    // Up
    {73, {x(73), x(73), x(132), x(153)}},    // Page Up
    {75, {x(75), x(75), x(115), x(155)}},    // Left
    {77, {x(77), x(77), x(116), x(157)}},    // Right
    {79, {x(79), x(79), x(117), x(159)}},    // End
    {80, {x(80), x(80), x(145), x(160)}},    // Down
    {81, {x(81), x(81), x(118), x(161)}},    // Page Down
    {82, {x(82), x(82), x(146), x(162)}},    // Insert
    {83, {x(83), x(83), x(147), x(163)}},    // Delete
    {28, {13, 13, 10, x(166)}},              // keypad Enter
    {53, {'/', '/', 0, x(164)}},             // keypad slash
}};

// The held-key table: each set-1 scan code and the virtual keys that hold it. Either Shift
// holds both 42 and 54; the keypad holds the codes of the navigation keys it doubles.
const std::array<HeldKeyRow, 86> heldKeys = {{
    {1, 0x1B, 0},                                    // Esc
    {2, '1', 0}, {3, '2', 0}, {4, '3', 0}, {5, '4', 0}, {6, '5', 0},
    {7, '6', 0}, {8, '7', 0}, {9, '8', 0}, {10, '9', 0}, {11, '0', 0},
    {12, 0xBD, 0x6D},                                // minus, keypad minus
    {13, 0xBB, 0},                                   // equals
    {14, 0x08, 0},                                   // Backspace
    {15, 0x09, 0},                                   // Tab
    {16, 'Q', 0}, {17, 'W', 0}, {18, 'E', 0}, {19, 'R', 0}, {20, 'T', 0},
    {21, 'Y', 0}, {22, 'U', 0}, {23, 'I', 0}, {24, 'O', 0}, {25, 'P', 0},
    {26, 0xDB, 0}, {27, 0xDD, 0},                    // brackets
    {28, 0x0D, 0},                                   // Enter
    {29, 0x11, 0},                                   // Ctrl, either
    {30, 'A', 0}, {31, 'S', 0}, {32, 'D', 0}, {33, 'F', 0}, {34, 'G', 0},
    {35, 'H', 0}, {36, 'J', 0}, {37, 'K', 0}, {38, 'L', 0},
    {39, 0xBA, 0},                                   // semicolon
    {40, 0xDE, 0},                                   // apostrophe
    {41, 0xC0, 0},                                   // back quote
    {42, 0x10, 0},                                   // Shift, either
    {43, 0xDC, 0},                                   // backslash
    {44, 'Z', 0}, {45, 'X', 0}, {46, 'C', 0}, {47, 'V', 0}, {48, 'B', 0},
    {49, 'N', 0}, {50, 'M', 0},
    {51, 0xBC, 0},                                   // comma
    {52, 0xBE, 0},                                   // full stop
    {53, 0xBF, 0x6F},                                // slash, keypad slash
    {54, 0x10, 0},                                   // Shift, either
    {55, 0x6A, 0},                                   // keypad star
    {56, 0x12, 0},                                   // Alt, either
    {57, 0x20, 0},                                   // Space
    {58, 0x14, 0},                                   // Caps Lock
    {59, 0x70, 0}, {60, 0x71, 0}, {61, 0x72, 0}, {62, 0x73, 0}, {63, 0x74, 0},
    {64, 0x75, 0}, {65, 0x76, 0}, {66, 0x77, 0}, {67, 0x78, 0}, {68, 0x79, 0},   // F1 to F10
    {69, 0x90, 0},                                   // Num Lock
    {70, 0x91, 0},                                   // Scroll Lock
    {71, 0x24, 0x67},                                // Home, keypad 7
    {72, 0x26, 0x68},                                // Up, keypad 8
    {73, 0x21, 0x69},                                // Page Up, keypad 9
    {75, 0x25, 0x64},                                // Left, keypad 4
    {77, 0x27, 0x66},                                // Right, keypad 6
    {78, 0x6B, 0},                                   // keypad plus
    {79, 0x23, 0x61},                                // End, keypad 1
    {80, 0x28, 0x62},                                // Down, keypad 2
    {81, 0x22, 0x63},                                // Page Down, keypad 3
    {82, 0x2D, 0x60},                                // Insert, keypad 0
    {83, 0x2E, 0x6E},                                // Delete, keypad decimal point
    {87, 0x7A, 0}, {88, 0x7B, 0},                    // F11, F12
    {91, 0x5B, 0}, {92, 0x5C, 0},                    // left and right Windows keys
    {93, 0x5D, 0},                                   // Menu key
}};

int scanCodeOfVirtualKey(int virtualKey) {
    if (virtualKey == 0) return 0;
    for (const HeldKeyRow& row : heldKeys) {
        if (row.virtualKey == virtualKey || row.otherVirtualKey == virtualKey) return row.scanCode;
    }
    return 0;
}
