// Key, mouse and window-event input.
//
// Producers run on the window thread (display/win32) or in the stand-in (display/sim), always
// with the screen lock held; the event queue also takes its own lock, after the screen lock.
// Consumers (pollKey, isKeyHeld, readMouse, nextEvent, sleepMs, pauseForInput) run on the
// application thread; only pauseForInput waits for input.
#pragma once

#include <cstdint>
#include <string>

// "" no key; one byte: a code page 437 character; two bytes: 255 and a PC BIOS extended code.
using KeyString = std::string;

enum WindowEventType : std::int32_t {
    KeyDownEvent = 1,
    KeyUpEvent = 2,
    KeyRepeatEvent = 3,
    PointerMoveEvent = 4,
    ButtonDownEvent = 5,
    ButtonUpEvent = 6,
    DoubleClickEvent = 7,
    WheelEvent = 8,
    PointerEnterEvent = 9,
    PointerLeaveEvent = 10,
    FocusInEvent = 11,
    FocusOutEvent = 12,
    CloseRequestEvent = 13,
    HWheelEvent = 14,
};

// The mouse buttons: the bits of readMouse's `buttons` and the code of a button event.
enum MouseButton : int {
    MouseLeft = 1,
    MouseRight = 2,
    MouseMiddle = 4,
    MouseSideBack = 8,
    MouseSideForward = 16,
};
// Every value readMouse gives while the window is inactive or the pointer outside.
constexpr int MouseUnseen = -1;

// Five signed 32-bit words, the type and four whose meaning the type gives:
//   key events              code: the scan code      detail: the character code
//   PointerMoveEvent        code, detail: the pointer's x, y in note pixels; dx, dy: its
//                           movement in screen pixels
//   button events           code: the button, a MouseButton
//   WheelEvent, HWheelEvent code: the wheel's counter after the step
// Words a type gives no meaning are 0.
struct WindowEvent {
    std::int32_t type = 0;
    std::int32_t code = 0;
    std::int32_t detail = 0;
    std::int32_t dx = 0, dy = 0;
};

// ---- Consumers: application thread.
KeyString pollKey();
// Takes the repeats of held keys and the further key strings of one key (Shift+Tab's 9 after
// its 255 15) out of the key ring, leaving every fresh press in its order; true when there was
// one.
bool discardRepeatedKeys();
// Whether the key is down; Esc also once after a press that was let go since the last call.
bool isKeyHeld(int scanCode);
// The system logs off or shuts down (Esc reads as held from then on).
bool sessionEnding();
// 0 and the mouse state while the window is active and the pointer inside; else 1 and all
// MouseUnseen. A button pressed since the last call counts as down in this one, also when it
// was let go before it.
int readMouse(int& x, int& y, int& wheel, int& buttons, int& clip);
// true and the oldest event moved out (or, without a record, only told); false when empty.
bool nextEvent(WindowEvent* event);
void sleepMs(int ms);
// The pause that ends a pass of the poll loop: ms milliseconds, ended early when the window
// thread stores input of any kind. With `untilInput` (the pass did nothing) and no input pending
// (a key in the ring, an event queued, a mouse button down, Esc held, the session ending) it
// lasts until input is stored, without limit: an idle note costs nothing.
void pauseForInput(int ms, bool untilInput);
