// The stand-in's keyboard and mouse: a US keyboard and a pointer that send the messages the
// real window would get, through the same portable input code.
#include <array>
#include <cctype>
#include <cstdlib>

#include "display/display_state.h"
#include "display/input_messages.h"
#include "display/key_tables.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "display/window_rules.h"
#include "records/utf8.h"

namespace {

// A key of the US keyboard: its name and the name with Shift, its virtual key, scan code and
// extended flag, and the characters it types plain, with Shift, with Ctrl and with Ctrl+Shift
// (0: none).
struct UsKey {
    const char* name;
    const char* shiftedName;
    int virtualKey, scanCode;
    bool extended;
    int plain, shifted, ctrl, ctrlShift;
};

constexpr UsKey usKeys[] = {
    {"Escape", "", 0x1B, 1, false, 27, 27, 27, 27},
    {"1", "exclam", '1', 2, false, '1', '!', 0, 0},
    {"2", "at", '2', 3, false, '2', '@', 0, 0},
    {"3", "numbersign", '3', 4, false, '3', '#', 0, 0},
    {"4", "dollar", '4', 5, false, '4', '$', 0, 0},
    {"5", "percent", '5', 6, false, '5', '%', 0, 0},
    {"6", "asciicircum", '6', 7, false, '6', '^', 0, 30},
    {"7", "ampersand", '7', 8, false, '7', '&', 0, 0},
    {"8", "asterisk", '8', 9, false, '8', '*', 0, 0},
    {"9", "parenleft", '9', 10, false, '9', '(', 0, 0},
    {"0", "parenright", '0', 11, false, '0', ')', 0, 0},
    {"minus", "underscore", 0xBD, 12, false, '-', '_', 0, 31},
    {"equal", "plus", 0xBB, 13, false, '=', '+', 0, 0},
    {"BackSpace", "", 0x08, 14, false, 8, 8, 127, 127},
    {"Tab", "", 0x09, 15, false, 9, 9, 0, 0},
    {"bracketleft", "braceleft", 0xDB, 26, false, '[', '{', 27, 27},
    {"bracketright", "braceright", 0xDD, 27, false, ']', '}', 29, 29},
    {"Return", "", 0x0D, 28, false, 13, 13, 10, 10},
    {"semicolon", "colon", 0xBA, 39, false, ';', ':', 0, 0},
    {"apostrophe", "quotedbl", 0xDE, 40, false, '\'', '"', 0, 0},
    {"grave", "asciitilde", 0xC0, 41, false, '`', '~', 0, 0},
    {"backslash", "bar", 0xDC, 43, false, '\\', '|', 28, 28},
    {"comma", "less", 0xBC, 51, false, ',', '<', 0, 0},
    {"period", "greater", 0xBE, 52, false, '.', '>', 0, 0},
    {"slash", "question", 0xBF, 53, false, '/', '?', 0, 0},
    {"space", "", 0x20, 57, false, ' ', ' ', ' ', ' '},
    {"F1", "", 0x70, 59, false, 0, 0, 0, 0},
    {"F2", "", 0x71, 60, false, 0, 0, 0, 0},
    {"F3", "", 0x72, 61, false, 0, 0, 0, 0},
    {"F4", "", 0x73, 62, false, 0, 0, 0, 0},
    {"F5", "", 0x74, 63, false, 0, 0, 0, 0},
    {"F6", "", 0x75, 64, false, 0, 0, 0, 0},
    {"F7", "", 0x76, 65, false, 0, 0, 0, 0},
    {"F8", "", 0x77, 66, false, 0, 0, 0, 0},
    {"F9", "", 0x78, 67, false, 0, 0, 0, 0},
    {"F10", "", 0x79, 68, false, 0, 0, 0, 0},
    {"F11", "", 0x7A, 87, false, 0, 0, 0, 0},
    {"F12", "", 0x7B, 88, false, 0, 0, 0, 0},
    {"Home", "", 0x24, 71, true, 0, 0, 0, 0},
    {"Up", "", 0x26, 72, true, 0, 0, 0, 0},
    {"Prior", "", 0x21, 73, true, 0, 0, 0, 0},
    {"Left", "", 0x25, 75, true, 0, 0, 0, 0},
    {"Right", "", 0x27, 77, true, 0, 0, 0, 0},
    {"End", "", 0x23, 79, true, 0, 0, 0, 0},
    {"Down", "", 0x28, 80, true, 0, 0, 0, 0},
    {"Next", "", 0x22, 81, true, 0, 0, 0, 0},
    {"Insert", "", 0x2D, 82, true, 0, 0, 0, 0},
    {"Delete", "", 0x2E, 83, true, 0, 0, 0, 0},
    // The keypad with Num Lock off, then with it on.
    {"KP_Home", "", 0x24, 71, false, 0, 0, 0, 0},
    {"KP_Up", "", 0x26, 72, false, 0, 0, 0, 0},
    {"KP_Prior", "", 0x21, 73, false, 0, 0, 0, 0},
    {"KP_Left", "", 0x25, 75, false, 0, 0, 0, 0},
    {"KP_Begin", "", 0x0C, 76, false, 0, 0, 0, 0},
    {"KP_Right", "", 0x27, 77, false, 0, 0, 0, 0},
    {"KP_End", "", 0x23, 79, false, 0, 0, 0, 0},
    {"KP_Down", "", 0x28, 80, false, 0, 0, 0, 0},
    {"KP_Next", "", 0x22, 81, false, 0, 0, 0, 0},
    {"KP_Insert", "", 0x2D, 82, false, 0, 0, 0, 0},
    {"KP_Delete", "", 0x2E, 83, false, 0, 0, 0, 0},
    {"KP_7", "", 0x67, 71, false, '7', '7', 0, 0},
    {"KP_8", "", 0x68, 72, false, '8', '8', 0, 0},
    {"KP_9", "", 0x69, 73, false, '9', '9', 0, 0},
    {"KP_4", "", 0x64, 75, false, '4', '4', 0, 0},
    {"KP_5", "", 0x65, 76, false, '5', '5', 0, 0},
    {"KP_6", "", 0x66, 77, false, '6', '6', 0, 0},
    {"KP_1", "", 0x61, 79, false, '1', '1', 0, 0},
    {"KP_2", "", 0x62, 80, false, '2', '2', 0, 0},
    {"KP_3", "", 0x63, 81, false, '3', '3', 0, 0},
    {"KP_0", "", 0x60, 82, false, '0', '0', 0, 0},
    {"KP_Decimal", "", 0x6E, 83, false, '.', '.', 0, 0},
    {"KP_Enter", "", 0x0D, 28, true, 13, 13, 10, 10},
    {"KP_Divide", "", 0x6F, 53, true, '/', '/', 0, 0},
    {"KP_Multiply", "", 0x6A, 55, false, '*', '*', 0, 0},
    {"KP_Subtract", "", 0x6D, 74, false, '-', '-', 0, 0},
    {"KP_Add", "", 0x6B, 78, false, '+', '+', 0, 0},
    {"Shift_L", "", 0x10, 42, false, 0, 0, 0, 0},
    {"Shift_R", "", 0x10, 54, false, 0, 0, 0, 0},
    {"Control_L", "", 0x11, 29, false, 0, 0, 0, 0},
    {"Control_R", "", 0x11, 29, true, 0, 0, 0, 0},
    {"Alt_L", "", 0x12, 56, false, 0, 0, 0, 0},
    {"Alt_R", "", 0x12, 56, true, 0, 0, 0, 0},
    {"Super_L", "", 0x5B, 91, true, 0, 0, 0, 0},
    {"Super_R", "", 0x5C, 92, true, 0, 0, 0, 0},
    {"Menu", "", 0x5D, 93, true, 0, 0, 0, 0},
};

// The letter keys by set-1 scan code, a to z.
constexpr int letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// A key found by name, and whether the name implies Shift.
struct FoundKey {
    UsKey key;
    bool impliesShift;
};

bool findKey(const std::string& name, FoundKey& found) {
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        int i = std::tolower(static_cast<unsigned char>(name[0])) - 'a';
        found.key = {"", "", 'A' + i, letterScanCodes[i], false, 'a' + i, 'A' + i, 1 + i, 1 + i};
        found.impliesShift = std::isupper(static_cast<unsigned char>(name[0])) != 0;
        return true;
    }
    for (const UsKey& key : usKeys) {
        if (name == key.name || (key.shiftedName[0] && name == key.shiftedName)) {
            found = {key, name != key.name};
            return true;
        }
    }
    return false;
}

bool isDown(int virtualKey) { return (keyState(virtualKey) & KeyDownBit) != 0; }

// The character the key types under the held modifiers, as ToAscii of a US keyboard gives it.
int typedCharacter(const UsKey& key) {
    bool shift = isDown(vk::Shift), ctrl = isDown(vk::Control), alt = isDown(vk::Menu);
    if (ctrl && alt) return 0;
    if (ctrl) return shift ? key.ctrlShift : key.ctrl;
    return shift ? key.shifted : key.plain;
}

int unshiftedCharacter(const UsKey& key) {
    return std::isalpha(key.plain) ? std::toupper(key.plain) : key.plain;
}

// The window thread's held-key refresh, from the keys the stand-in's system holds.
void refreshHeld() {
    if (!displayState().input.active) return;
    std::array<std::uint8_t, 256> keyboard{};
    for (int k = 0; k < 256; ++k) keyboard[k] = isDown(k) ? 0x80 : 0;
    setHeldKeys(keyboard);
}

// The pointer's client position in the note's pixels, as the real window divides it by its
// scale; true when it lies in the client area.
bool pointerInWindow(int& noteX, int& noteY) {
    if (!displayState().screen) return false;
    int wx = 0, wy = 0, px = 0, py = 0, width = 0, height = 0;
    sim::windowPos(wx, wy);
    sim::pointerPos(px, py);
    sim::windowSize(width, height);
    int scale = sim::windowScale();
    noteX = noteFromClient(px - wx, scale);
    noteY = noteFromClient(py - wy, scale);
    return px >= wx && py >= wy && px - wx < width && py - wy < height;
}

// The start of every message: whether the pointer lies in the client area.
bool startMessage() {
    int cx = 0, cy = 0;
    bool inside = pointerInWindow(cx, cy);
    setPointerInside(inside);
    return inside;
}

// Sends the key-down or key-up message of a key (and on key-down its character message),
// with the system's key state changed first, as the real keyboard does.
void sendKey(const UsKey& key, bool down) {
    startMessage();
    bool wasDown = isDown(key.virtualKey);
    sim::holdVirtualKey(key.virtualKey, down);
    refreshHeld();
    KeyMessage m{.virtualKey = key.virtualKey,
                 .scanCode = key.scanCode,
                 .extended = key.extended,
                 .keyUp = !down,
                 .wasDown = wasDown,
                 .shift = isDown(vk::Shift),
                 .ctrl = isDown(vk::Control),
                 .alt = isDown(vk::Menu),
                 .character = typedCharacter(key),
                 .unshiftedCharacter = unshiftedCharacter(key),
                 .noFullScreenSwitch = (sim::windowFlags() & NoFullScreenSwitch) != 0};
    m.systemKey = (m.alt && !m.ctrl) || key.virtualKey == vk::F10;
    keyMessage(m);
    if (down && !m.systemKey && m.character != 0) {
        charMessage(static_cast<unsigned>(m.character), 1, wasDown);
    }
}

// Presses a modifier for the length of one key unless the system holds it already.
struct ModifierPress {
    ModifierPress(bool wanted, const char* name) {
        FoundKey found{};
        if (!wanted || !findKey(name, found) || isDown(found.key.virtualKey)) return;
        key = found.key;
        pressed = true;
        sendKey(key, true);
    }
    ~ModifierPress() {
        if (pressed) sendKey(key, false);
    }
    UsKey key{};            // the modifier, when pressed here
    bool pressed = false;   // pressed here, so released at the end
};

struct PointerState {
    bool leaveRequested = false;         // the system was asked to report the pointer leaving
    int lastPressBit = 0;                // the button of the last press
    long long lastPressMs = -1000000;    // the clock at the last press; long ago at first
    int lastPressX = 0, lastPressY = 0;  // the pointer in desktop pixels at the last press
    bool lastWasDoubleClick = false;     // the last press made a double click
};

PointerState& pointer() {
    static PointerState state;
    return state;
}

void requestLeaveReport(bool requested) {
    if (requested) pointer().leaveRequested = true;
}

// The last button is up: the window asks for the leave report no more.
void cancelLeaveReport(int buttonsLeft) {
    if (buttonsLeft == 0) pointer().leaveRequested = false;
}

// The system's double-click rule: the same button again, soon, at the same place; a third
// press starts afresh.
bool isDoubleClick(int bit) {
    PointerState& p = pointer();
    int x = 0, y = 0;
    sim::pointerPos(x, y);
    bool quick = sim::nowMs() - p.lastPressMs <= 500;
    bool still = std::abs(x - p.lastPressX) <= 2 && std::abs(y - p.lastPressY) <= 2;
    bool dbl = bit == p.lastPressBit && quick && still && !p.lastWasDoubleClick;
    p = {p.leaveRequested, bit, sim::nowMs(), x, y, dbl};
    return dbl;
}

// The first character of a UTF-8 string; U+FFFD when it is malformed or empty.
char32_t firstCharacter(const std::string& utf8) {
    std::size_t pos = 0;
    return utf8.empty() ? U'\uFFFD' : decodeUtf8(utf8, pos);
}

// The character messages of a Unicode window for one character: one UTF-16 unit, or the two
// of a surrogate pair.
void sendCharacter(char32_t ch) {
    std::u16string units;
    appendUtf16(units, ch);
    for (char16_t unit : units) charMessage(unit, 1, false);
}

// SendInput's Unicode input as the window gets it: a key message of vk::Packet whose scan code
// field holds the character's low bits.
void sendPacketKey(char16_t unit, bool down) {
    KeyMessage m{.virtualKey = vk::Packet,
                 .scanCode = unit & 0xFF,
                 .extended = ((unit >> 8) & 1) != 0,
                 .keyUp = !down,
                 .shift = isDown(vk::Shift),
                 .ctrl = isDown(vk::Control),
                 .alt = isDown(vk::Menu)};
    keyMessage(m);
}

}  // namespace

namespace sim {

bool pressKey(const std::string& name, bool shift, bool ctrl) {
    FoundKey found{};
    if (!findKey(name, found)) return false;
    ModifierPress shiftPress(shift || found.impliesShift, "Shift_L");
    ModifierPress ctrlPress(ctrl, "Control_L");
    bool wasHeld = isDown(found.key.virtualKey);
    sendKey(found.key, true);
    if (!wasHeld) sendKey(found.key, false);
    return true;
}

bool holdKey(const std::string& name, bool down) {
    FoundKey found{};
    if (!findKey(name, found)) return false;
    sendKey(found.key, down);
    return true;
}

void typeChar(const std::string& utf8Char) {
    startMessage();
    sendCharacter(firstCharacter(utf8Char));
}

void sendCharacterKeys(const std::string& utf8) {
    std::u16string units = utf16FromUtf8(utf8);
    for (char16_t unit : units) {
        startMessage();
        sendPacketKey(unit, true);
        charMessage(unit, 1, false);
        sendPacketKey(unit, false);
    }
}

// The window hears of a move only while the pointer is over it or captured by it.
void movePointer(int screenX, int screenY) {
    setPointer(screenX, screenY);
    int cx = 0, cy = 0;
    bool inside = pointerInWindow(cx, cy);
    bool captured = displayState().input.mouse.buttons != 0;
    if (inside || captured) {
        setPointerInside(inside);
        requestLeaveReport(pointerMoved(cx, cy, screenX, screenY));
    }
    if (!inside && pointer().leaveRequested) {
        pointer().leaveRequested = false;
        pointerLeft();
    }
}

void pressButton(int bit) {
    startMessage();
    requestLeaveReport(buttonPressed(bit, isDoubleClick(bit)));
}

void releaseButton(int bit) {
    startMessage();
    cancelLeaveReport(buttonReleased(bit));
}

void turnWheel(int delta, bool horizontal) {
    startMessage();
    if (horizontal) {
        horizontalWheelTurned(delta);
    } else {
        wheelTurned(delta);
    }
}

void setActive(bool active, bool minimized) {
    startMessage();
    requestLeaveReport(activationChanged(active, minimized));
    refreshHeld();
}

void requestClose() {
    startMessage();
    closeRequested();
}

void resetDevices() { pointer() = PointerState{}; }

}  // namespace sim
