// The consumer side of the input layer: the application thread's polls.
#include "display/input.h"

#include <utility>

#include "display/display_state.h"
#include "display/platform.h"
#include "display/window.h"

namespace {

// Takes the oldest code, 0 when none; clears the key-waiting flag. Screen lock held.
int takeKeyCode() {
    KeyBuffer& k = displayState().input.keys;
    int code = 0;
    if (k.readIndex != k.writeIndex) {
        code = k.keys[k.readIndex].code;
        k.readIndex = (k.readIndex + 1) % static_cast<int>(k.keys.size());
    }
    k.keyWaiting = false;
    return code;
}

// Whether a key was stored since the last look; clears the flag.
bool checkKeyWaiting() {
    ScreenLockGuard lock;
    bool& waiting = displayState().input.keys.keyWaiting;
    bool was = waiting;
    waiting = false;
    return was;
}

// A key or an event stored for the next pass to take. Screen lock held.
bool inputToTake() {
    const InputState& in = displayState().input;
    lockEvents();
    const bool eventWaiting = in.events.head != in.events.tail;
    unlockEvents();
    return in.keys.readIndex != in.keys.writeIndex || eventWaiting;
}

// Input that a pass would take or act on without anything new being stored. Screen lock held.
bool inputPending() {
    const DisplayState& d = displayState();
    const InputState& in = d.input;
    return inputToTake() || in.mouse.buttons != 0 || in.mouse.pressedSincePoll != 0 ||
           in.held[EscScanCode] != 0 || in.keys.escapeTapped || d.sessionEnding;
}

}  // namespace

bool dictatedTextWaiting() {
    ScreenLockGuard lock;
    return displayState().input.dictation;
}

bool takeDictatedText(std::string& cp437) {
    ScreenLockGuard lock;
    InputState& in = displayState().input;
    if (!in.dictation) return false;
    cp437 = std::move(in.dictated);
    in.dictated.clear();
    in.dictation = false;
    return true;
}

KeyString pollKey() {
    int code = 0;
    {
        ScreenLockGuard lock;
        code = takeKeyCode();
    }
    if (code == 0) return {};
    if (code < 256) return KeyString(1, static_cast<char>(code & 0xFF));
    return KeyString{static_cast<char>(0xFF), static_cast<char>((code >> 8) & 0xFF)};
}

// At logoff or shutdown Esc reads as held, so the poll loop ends and the note is saved. An Esc
// tapped since the last look reads as held once.
bool isKeyHeld(int scanCode) {
    ScreenLockGuard lock;
    DisplayState& d = displayState();
    if (scanCode == EscScanCode && d.sessionEnding) return true;
    if (scanCode == EscScanCode && std::exchange(d.input.keys.escapeTapped, false)) return true;
    return scanCode >= 0 && scanCode < 128 && d.input.held[scanCode] != 0;
}

bool sessionEnding() {
    ScreenLockGuard lock;
    return displayState().sessionEnding;
}

// A button pressed since the last read shows as down once, also when it is up again.
int readMouse(int& x, int& y, int& wheel, int& buttons, int& clip) {
    ScreenLockGuard lock;
    InputState& in = displayState().input;
    const int pressed = std::exchange(in.mouse.pressedSincePoll, 0);
    if (!in.active || !in.mouse.inside) {
        x = y = wheel = buttons = clip = MouseUnseen;
        return 1;
    }
    x = in.mouse.x;
    y = in.mouse.y;
    wheel = in.mouse.wheel;
    buttons = in.mouse.buttons | pressed;
    clip = 0;   // the pointer is never confined to the window
    return 0;
}

bool discardRepeatedKeys() {
    ScreenLockGuard lock;
    KeyBuffer& k = displayState().input.keys;
    const int size = static_cast<int>(k.keys.size());
    int kept = k.readIndex;
    bool discarded = false;
    for (int i = k.readIndex; i != k.writeIndex; i = (i + 1) % size) {
        if (k.keys[i].repeat || k.keys[i].follows) {
            discarded = true;
            continue;
        }
        k.keys[kept] = k.keys[i];
        kept = (kept + 1) % size;
    }
    k.writeIndex = kept;
    return discarded;
}

bool nextEvent(WindowEvent* event) {
    if (!displayState().screen) return false;
    EventQueue& q = displayState().input.events;
    lockEvents();
    bool waiting = q.head != q.tail;
    if (waiting && event) {
        *event = q.events[q.head];
        q.head = (q.head + 1) % static_cast<int>(q.events.size());
    }
    unlockEvents();
    return waiting;
}

void sleepMs(int ms) {
    if (ms == -1) {
        while (!checkKeyWaiting()) pauseMs(50);
    } else if (ms >= 100) {
        int remaining = ms;
        for (; remaining > 50; remaining -= 50) {
            if (checkKeyWaiting()) return;
            pauseMs(50);
        }
        pauseMs(remaining);
    } else if (ms > 0) {
        pauseMs(ms);
    }
}

void pauseForInput(int ms, bool untilInput) {
    ScreenLockGuard lock;
    if (untilInput && !inputPending()) return waitForInputStored(-1, false);
    waitForInputStored(ms, inputToTake());
}
