// The producer side of the input layer: what the window thread (display/win32) and the
// stand-in (display/sim) call when the window gets a message.
//
// Every function here MUST be called with the screen lock held (the window thread holds it for
// its whole refresh cycle). Each one that stores input of any kind (a key, an event, a held-key
// change, the pointer going in or out, the end of the session) ends the application thread's
// wait for input (display/platform.h inputStored). Functions that queue events take the event lock themselves, after
// the screen lock. The platform unpacks its messages into these plain arguments and does the
// platform's own part (capture, leave tracking, the code-page conversion); the rules live here.
#pragma once

#include <array>
#include <cstdint>

#include "display/input.h"

// One key-down or key-up message, unpacked.
struct KeyMessage {
    int virtualKey = 0;
    int scanCode = 0;              // hardware scan code of the message (set 1)
    bool extended = false;         // the extended-key flag: the separate navigation block etc.
    int repeatCount = 1;
    bool keyUp = false;
    bool wasDown = false;          // already down before this message: its codes are repeats
    bool systemKey = false;        // sent as a system key: an Alt combination or F10
    bool shift = false;            // either Shift, from the keyboard state
    bool ctrl = false;             // either Ctrl
    bool alt = false;              // either Alt
    int character = 0;             // the key's character under the keyboard state; 0 when none
    int unshiftedCharacter = 0;    // the key's character without modifiers; 0 when none
    bool noFullScreenSwitch = false;   // the window's flags forbid the full-screen switch
};

// The key code of a key message: 0 none, below 256 a character, from 256 up an extended code
// in the second byte with 0xFF in the low byte. A character sent as a key (vk::Packet) gives
// none: it is a character and nothing else, and comes as its character message.
int translateKey(const KeyMessage& message);

// Stores and queues what the message gives. True when the message is swallowed (F10, Alt,
// Alt+F4, and Alt+Enter with noFullScreenSwitch): the platform MUST then not pass it to its
// default handling. An Esc press counts as held at the next isKeyHeld even when it is let go
// before then.
bool keyMessage(const KeyMessage& message);

// A character message as a Unicode window gets it: one UTF-16 unit, turned into code page 437
// as a paste turns text (one '?' for what the code page lacks, a surrogate pair included, and
// for the pictures of the bytes no cell holds). A character that the key-down before it also
// gave as an extended code (Shift+Tab's 9) is stored as a further key string of that key.
// `repeated`: the message repeats a key held down (bit 30 of its lParam); beyond the first,
// the further codes of a repeat count above 1 are repeats too.
void charMessage(unsigned unit, int repeatCount, bool repeated);

// The close request of the window: the key 255, "k" and a CloseRequestEvent.
void closeRequested();

// The system is asked to report the pointer leaving only while a mouse button is down (on some
// systems the report is a timer that wakes the window while the pointer rests over it). With no
// button down, the first message that finds the pointer outside reports its leaving instead.

// Whether the pointer lies in the client area; set at the start of every message.
void setPointerInside(bool inside);

// A pointer move. True when the platform MUST now ask the system to report the pointer leaving
// (its entry was reported now, a button being down).
// The position is in note pixels (the client area's divided by the window's scale), the screen
// position in desktop pixels.
bool pointerMoved(int noteX, int noteY, int screenX, int screenY);

// A press (or the second press of a double click) of the button `bit`; the platform captures.
// True when the platform MUST now ask the system to report the pointer leaving. The press
// shows in the next readMouse even when the button is let go before then.
bool buttonPressed(int bit, bool doubleClick);
// A release; returns the buttons still down. At 0 the platform releases its capture and MUST
// no longer ask for the leave report.
int buttonReleased(int bit);

// A wheel turn; only the sign of `delta` counts.
void wheelTurned(int delta);
void horizontalWheelTurned(int delta);

// The system reports that the pointer left the window.
void pointerLeft();

// An activation change: the window became the active one (`active`, perhaps minimized) or
// stopped being it. It counts as active only while also not minimized. Clears the held keys
// and buttons and queues the focus and leave events. True when the platform MUST now ask the
// system to report the pointer leaving, as after a move.
bool activationChanged(bool active, bool minimized);

// The system logs off or shuts down: from now on Esc reads as held, so the poll loop ends.
void sessionEnds();

// Sets the held-key table from a keyboard state of 256 virtual keys (bit 0x80: down).
void setHeldKeys(const std::array<std::uint8_t, 256>& keyboard);

// At every open of a window: the window active, no buttons, wheel 0, the first-move marker
// set, no events.
void startWindowInput();

// Adds an event, dropping the oldest when the queue is full. Takes the event lock.
void queueEvent(const WindowEvent& event);

// How many keys the ring holds, stored and not yet polled.
int keysWaiting();

// A text to lay at the caret as a paste (dictatedTextWaiting in display/window.h): it replaces
// any text still waiting and comes with the key Insert.
void dictateText(const std::string& cp437);

// Adds a key code, dropping the oldest when the buffer is full; sets the key-waiting flag.
// `repeat`: an auto-repeat of a held key; `follows`: a further key string of the key stored
// before it. The poll loop may discard both unhandled.
void storeKey(int code, bool repeat = false, bool follows = false);
