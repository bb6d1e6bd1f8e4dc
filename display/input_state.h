// The input state the window thread fills and the application thread polls.
// Guarded by the screen lock, except the event queue, which has its own lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display/input.h"

// One key in the ring. A code below 256 is a character, 256 and above an extended code in the
// second byte with 0xFF in the low byte, 0 no key.
struct StoredKey {
    std::int32_t code = 0;
    bool repeat = false;   // an auto-repeat of a held key, not a fresh press
    bool follows = false;  // a further key string of the key message before it (Shift+Tab's 9)
};

// A ring that holds KeyRingCapacity keys; the oldest is dropped when full. Outlives every
// window. It holds a burst of keys that another program types at once (an auto-type, a remote
// paste), not only what a person types ahead.
constexpr int KeyRingCapacity = 256;
struct KeyBuffer {
    std::array<StoredKey, KeyRingCapacity + 1> keys{};   // one slot stays free: full != empty
    int writeIndex = 0;
    int readIndex = 0;
    bool keyWaiting = false;   // set by every store, cleared by every read and by sleepMs
    // The character that the last key-down, which gave an extended code, also types (0 none):
    // its character message is a further key string of the same key.
    int keyCharacter = 0;
    bool highSurrogateBefore = false;   // the last character message was a pair's first half
    bool escapeTapped = false;          // Esc went down since isKeyHeld last asked for it
};

// A ring of 128 events that holds 127; the oldest is dropped when full. Empty at every open.
struct EventQueue {
    std::array<WindowEvent, 128> events{};
    int head = 0;
    int tail = 0;
};

struct MouseState {
    int x = 0, y = 0;            // note pixels of the last move, each as unsigned 16 bits
    int wheel = 0;               // 0 at every open
    int hwheel = 0;              // the horizontal wheel; kept across opens
    int buttons = 0;             // MouseButton bits of the buttons down
    int pressedSincePoll = 0;    // MouseButton bits pressed since readMouse last read them
    bool inside = false;         // pointer in the client area at the last message
    bool tracked = false;        // the pointer's entry has been reported
    bool firstMove = true;       // set at every open: the next move only remembers
    int lastScreenX = 0, lastScreenY = 0;   // desktop pixels of the last move, for dx and dy
};

struct InputState {
    KeyBuffer keys;
    std::array<std::uint8_t, 128> held{};   // by set-1 scan code, 1 while down
    MouseState mouse;
    EventQueue events;
    bool active = false;                    // the window is the active one and not minimized
    bool dictation = false;                 // a dictated text waits to be laid as a paste
    std::string dictated;                   // its code page 437 bytes
};

// The ring's code of the key Insert (its extended code 82), with which a dictated text comes.
constexpr std::int32_t InsertKeyCode = (82 << 8) | 0xFF;
