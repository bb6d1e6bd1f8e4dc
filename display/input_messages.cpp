// The window's input messages turned into key codes, held keys, mouse state and events.
#include "display/input_messages.h"

#include <cctype>

#include "display/cp437.h"
#include "display/display_state.h"
#include "display/key_tables.h"
#include "display/platform.h"

namespace {

InputState& input() { return displayState().input; }

// Alt+F4, which the BIOS gives as extended code 107; the close request stores it too.
constexpr int CloseKey = extendedKey(107);

// The entry of a row for the modifiers: Alt before Ctrl before Shift before `unmodified`.
int column(const BiosKeyRow& row, const KeyMessage& m, int unmodified) {
    if (m.alt) return row.alt;
    if (m.ctrl) return row.ctrl;
    if (m.shift) return row.shift;
    return unmodified;
}

int navigationCode(const KeyMessage& m) {
    for (const NavigationKeyRow& row : navigationKeys) {
        if (row.scanCode != m.scanCode) continue;
        int entry = column(row.codes, m, row.codes.plain);
        // Table entries carry the extended code in the high byte; 0x4800, say, is repacked with
        // 0xFF in the low byte.
        return entry >= 256 ? extendedKey(entry >> 8) : entry;
    }
    return 0;
}

int swappedCase(int ch) {
    // islower and toupper are defined only for unsigned char values and EOF, so a negative value
    // must not reach them.
    if (ch < 0 || ch > 127) return ch;
    return std::islower(ch) ? std::toupper(ch) : std::tolower(ch);
}

int biosCode(const KeyMessage& m) {
    const BiosKeyRow& row = biosKeys[m.scanCode];
    int entry = column(row, m, m.unshiftedCharacter != 0 ? m.unshiftedCharacter : row.plain);
    // The table's extended code counts only when the key gives its own character, in either case.
    // With Ctrl+Alt on a layout where Q then gives '@', the '@' wins over the Alt code; a function
    // key has 0 for both characters and passes.
    bool sameKey = m.character == m.unshiftedCharacter ||
                   m.character == swappedCase(m.unshiftedCharacter);
    if (entry >= 256 && sameKey) return extendedKey(entry >> 8);
    return m.character;
}

bool swallowed(const KeyMessage& m, int code) {
    return m.virtualKey == vk::F10 || m.virtualKey == vk::Menu || code == CloseKey ||
           (m.alt && m.virtualKey == vk::Return && m.noFullScreenSwitch);
}

void queue(std::int32_t type, std::int32_t code = 0, std::int32_t detail = 0, std::int32_t dx = 0,
           std::int32_t dy = 0) {
    queueEvent(WindowEvent{type, code, detail, dx, dy});
}

// One step of a wheel's counter, in the direction of `delta`.
void turn(int& wheel, int delta, std::int32_t type) {
    // The size of delta is ignored: 240 moves the counter by one, like 120. The counter may go
    // below 0.
    wheel += delta > 0 ? 1 : -1;
    queue(type, wheel);
}

// The entry check: reports the pointer's entry once per stay while the window is active.
bool reportEntry() {
    MouseState& mouse = input().mouse;
    // tracked is the latch that keeps this to one event per stay; the leave paths clear it.
    if (mouse.tracked || !input().active) return false;
    mouse.tracked = true;
    queue(PointerEnterEvent);
    return true;
}

// The system reports the pointer leaving only while a button is down: the report costs a timer
// on some systems. Whether a button is down is the one thing that leaving changes for the poll
// loop (outside, the buttons read as -1; with none down they read 0 inside, and neither acts).
bool leaveReportWanted() {
    const MouseState& mouse = input().mouse;
    return mouse.tracked && mouse.buttons != 0 && input().active;
}

// Without a button down a message that finds the pointer outside reports its leaving.
void reportLeavingWithoutButtons() {
    MouseState& mouse = input().mouse;
    // After a drag out of the window it is the release that reports the leaving, unless
    // pointerLeft did so first and cleared tracked.
    if (mouse.inside || !mouse.tracked || mouse.buttons != 0 || !input().active) return;
    mouse.tracked = false;
    queue(PointerLeaveEvent);
}

}  // namespace

int translateKey(const KeyMessage& m) {
    if (m.virtualKey == vk::Packet) return 0;
    if (m.extended && m.character == 0) return navigationCode(m);
    if (m.scanCode >= 0 && m.scanCode < static_cast<int>(biosKeys.size())) return biosCode(m);
    return m.character;
}

namespace {

// Esc's press is kept for the end of the pass, which reads Esc as held: a tap quicker than a
// pass would otherwise be missed.
void noteEscapeTap(const KeyMessage& m) {
    if (m.scanCode == EscScanCode && m.virtualKey != vk::Packet && !m.keyUp && !m.wasDown)
        input().keys.escapeTapped = true;
}

bool isSurrogate(unsigned unit, unsigned first) { return unit >= first && unit < first + 0x400; }

}  // namespace

bool keyMessage(const KeyMessage& m) {
    int code = translateKey(m);
    const bool stores = !m.keyUp && !m.systemKey && m.virtualKey != vk::F10 && code >= 256;
    input().keys.keyCharacter = stores ? m.character : 0;
    if (stores) {
        for (int i = 0; i < m.repeatCount; ++i) storeKey(code, m.wasDown || i > 0);
    }
    noteEscapeTap(m);
    if (swallowed(m, code)) return true;
    std::int32_t type = m.keyUp ? KeyUpEvent : m.wasDown ? KeyRepeatEvent : KeyDownEvent;
    queue(type, scanCodeOfVirtualKey(m.virtualKey), code < 256 ? code : 0);
    return false;
}

void charMessage(unsigned unit, int repeatCount, bool repeated) {
    KeyBuffer& k = input().keys;
    const bool pairEnds = isSurrogate(unit, 0xDC00) && k.highSurrogateBefore;
    k.highSurrogateBefore = isSurrogate(unit, 0xD800);
    const bool follows = k.keyCharacter != 0 && unit == static_cast<unsigned>(k.keyCharacter);
    k.keyCharacter = 0;
    if (unit == 0 || unit > 0xFFFF || pairEnds) return;
    const auto byte = static_cast<std::int8_t>(cp437FromTextChar(unit));
    for (int i = 0; i < repeatCount; ++i) storeKey(byte, repeated || i > 0, follows);
}

void closeRequested() {
    storeKey(CloseKey);
    queue(CloseRequestEvent);
}

void setPointerInside(bool inside) {
    // The platform calls this for every message, so an unchanged state must not end the
    // application's wait.
    if (input().mouse.inside == inside) return;
    input().mouse.inside = inside;
    reportLeavingWithoutButtons();
    inputStored();
}

bool pointerMoved(int noteX, int noteY, int screenX, int screenY) {
    MouseState& mouse = input().mouse;
    // Kept to 16 bits: a pointer one pixel left of the window reads as 65535.
    mouse.x = noteX & 0xFFFF;
    mouse.y = noteY & 0xFFFF;
    // The first move has no earlier position to measure from, so it counts as no movement.
    int dx = mouse.firstMove ? 0 : screenX - mouse.lastScreenX;
    int dy = mouse.firstMove ? 0 : screenY - mouse.lastScreenY;
    mouse.firstMove = false;
    mouse.lastScreenX = screenX;
    mouse.lastScreenY = screenY;
    // An entry takes the place of the move event. The last position is already updated, so the
    // next move is measured from here.
    if (reportEntry()) return leaveReportWanted();
    if ((dx != 0 || dy != 0) && input().active) queue(PointerMoveEvent, mouse.x, mouse.y, dx, dy);
    return false;
}

bool buttonPressed(int bit, bool doubleClick) {
    input().mouse.buttons |= bit;
    input().mouse.pressedSincePoll |= bit;
    queue(doubleClick ? DoubleClickEvent : ButtonDownEvent, bit);
    return leaveReportWanted();
}

int buttonReleased(int bit) {
    // Cleared first, since the leaving is reported only with no button down. With left and middle
    // held (5), releasing left returns 4.
    input().mouse.buttons &= ~bit;
    queue(ButtonUpEvent, bit);
    reportLeavingWithoutButtons();
    return input().mouse.buttons;
}

void wheelTurned(int delta) { turn(input().mouse.wheel, delta, WheelEvent); }

void horizontalWheelTurned(int delta) { turn(input().mouse.hwheel, delta, HWheelEvent); }

void pointerLeft() {
    // When the window stops being the active one, activationChanged queues the leaving itself.
    if (!input().active) return;
    input().mouse.tracked = false;
    queue(PointerLeaveEvent);
}

bool activationChanged(bool active, bool minimized) {
    InputState& in = input();
    in.active = active && !minimized;
    in.held.fill(0);
    in.keys.escapeTapped = false;
    in.mouse.buttons = 0;
    in.mouse.pressedSincePoll = 0;
    if (!active && in.mouse.tracked) {
        in.mouse.tracked = false;
        queue(PointerLeaveEvent);
    }
    if (!active) queue(FocusOutEvent);
    if (active && !minimized) queue(FocusInEvent);
    inputStored();
    return in.mouse.inside && reportEntry() && leaveReportWanted();
}

void sessionEnds() {
    displayState().sessionEnding = true;
    // An idle application may be waiting without limit; without this call it would not get to see
    // Esc as held.
    inputStored();
}

void setHeldKeys(const std::array<std::uint8_t, 256>& keyboard) {
    // A virtual key of 0 marks an unused place in the row and counts as up.
    auto down = [&](int key) { return key != 0 && (keyboard[key & 0xFF] & 0x80) != 0; };
    bool changed = false;
    for (const HeldKeyRow& row : heldKeys) {
        const std::uint8_t now = down(row.virtualKey) || down(row.otherVirtualKey);
        changed = changed || input().held[row.scanCode] != now;
        input().held[row.scanCode] = now;
    }
    // Only a change ends the wait, so repeated refreshes of the same keyboard leave an idle note
    // asleep.
    if (changed) inputStored();
}

void startWindowInput() {
    input().active = true;
    MouseState& mouse = input().mouse;
    mouse.buttons = 0;
    mouse.pressedSincePoll = 0;
    input().keys.escapeTapped = false;
    mouse.wheel = 0;
    mouse.firstMove = true;
    lockEvents();
    input().events = EventQueue{};
    unlockEvents();
}

void queueEvent(const WindowEvent& event) {
    EventQueue& q = input().events;
    int size = static_cast<int>(q.events.size());
    lockEvents();
    q.events[q.tail] = event;
    q.tail = (q.tail + 1) % size;
    // Equal indexes mean empty, so one slot stays free: a ring of 8 would hold 7 events, and
    // storing an eighth moves head past the oldest.
    if (q.tail == q.head) q.head = (q.head + 1) % size;
    unlockEvents();
    inputStored();
}

int keysWaiting() {
    const KeyBuffer& k = input().keys;
    const int size = static_cast<int>(k.keys.size());
    // Adding size keeps the difference positive after a wrap: write 2, read 14 and size 16 give 4.
    return (k.writeIndex - k.readIndex + size) % size;
}

void storeKey(int code, bool repeat, bool follows) {
    KeyBuffer& k = input().keys;
    int size = static_cast<int>(k.keys.size());
    k.keys[k.writeIndex] = StoredKey{code, repeat, follows};
    k.writeIndex = (k.writeIndex + 1) % size;
    if (k.writeIndex == k.readIndex) k.readIndex = (k.readIndex + 1) % size;
    k.keyWaiting = true;
    inputStored();
}

void dictateText(const std::string& cp437) {
    InputState& in = input();
    in.dictated = cp437;
    in.dictation = true;
    storeKey(InsertKeyCode);
}
