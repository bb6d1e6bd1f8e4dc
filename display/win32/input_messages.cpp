// The window's input messages: each handler unpacks one message and hands it to the portable
// input layer (display/input_messages.h), doing only the system's part itself: the mouse
// capture and the report of the pointer leaving.
#include <windowsx.h>

#include <array>

#include "display/display_state.h"
#include "display/input_messages.h"
#include "display/win32/key_state.h"
#include "display/win32/win32_input.h"
#include "display/win32/win32_window.h"
#include "display/window.h"
#include "display/window_rules.h"

namespace {

std::array<std::uint8_t, 256> asArray(const BYTE (&keyboard)[256]) {
    std::array<std::uint8_t, 256> copy;
    for (int i = 0; i < 256; ++i) copy[i] = keyboard[i];
    return copy;
}

// The character the key types under the keyboard state, for its key-up as for its key-down.
// A dead key types none by itself; it is not looked up, since the look-up would take the dead
// key that the character translation has just left pending for the next key.
int characterOf(UINT virtualKey, UINT scanCode, const BYTE (&keyboard)[256]) {
    if (virtualKey == VK_PACKET) return 0;   // its character comes as its character message
    if (MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR) & 0x80000000u) return 0;
    WORD out = 0;
    int n = ToAscii(virtualKey, scanCode, keyboard, &out, 0);
    return n == 1 ? (out & 0xFF) : 0;
}

// Whether the window's effective flags forbid the full-screen switch of Alt+Enter.
bool noFullScreenSwitch(HWND window) {
    const WindowInstance* w = instanceOf(window);
    return w && (w->flags & NoFullScreenSwitch) != 0;
}

int sideButton(WPARAM wParam) { return HIWORD(wParam) == XBUTTON1 ? MouseSideBack : MouseSideForward; }

}  // namespace

void requestLeaveReport(HWND window) {
    TRACKMOUSEEVENT request{sizeof request, TME_LEAVE, window, 0};
    TrackMouseEvent(&request);
}

namespace {

// The last button is up: no more leave report, whose timer would wake the window while the
// pointer rests over it.
void cancelLeaveReport(HWND window) {
    TRACKMOUSEEVENT request{sizeof request, TME_LEAVE | TME_CANCEL, window, 0};
    TrackMouseEvent(&request);
}

}  // namespace

namespace {

bool isClientMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL &&
           message != WM_MOUSEHWHEEL;
}

// Where the pointer is in desktop pixels, asking the system only where no message tells it:
// a mouse message carries it, and while a button is down (the window has the capture) every
// move brings one, so the last move's place stands. False for a message after which nothing
// the pointer check reads can have changed.
bool pointerPlace(const WindowInstance& w, UINT message, LPARAM lParam, POINT& at) {
    const MouseState& mouse = displayState().input.mouse;
    if (isClientMouseMessage(message)) {
        at = POINT{w.clientOnScreen.left + GET_X_LPARAM(lParam),
                   w.clientOnScreen.top + GET_Y_LPARAM(lParam)};
        return true;
    }
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL || message == WM_NCHITTEST) {
        at = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return true;
    }
    // A character comes with its key-down, which was checked; WM_MOVE and WM_SIZE come once
    // the new place is noted (WM_WINDOWPOSCHANGED).
    const bool keyOrPlace = message == WM_KEYDOWN || message == WM_KEYUP ||
                            message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
                            message == WM_ACTIVATE || message == WM_MOVE || message == WM_SIZE;
    if (!keyOrPlace) return false;
    if (mouse.buttons != 0 && !mouse.firstMove) {
        at = POINT{mouse.lastScreenX, mouse.lastScreenY};
        return true;
    }
    return GetCursorPos(&at) != 0;
}

}  // namespace

void notePointerInside(HWND window, UINT message, LPARAM lParam) {
    const WindowInstance* w = instanceOf(window);
    POINT at;
    if (w && w->placeKnown.load()) {
        if (pointerPlace(*w, message, lParam, at)) setPointerInside(PtInRect(&w->clientOnScreen, at));
        return;
    }
    RECT client;
    if (!GetCursorPos(&at) || !GetClientRect(window, &client)) return;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    setPointerInside(PtInRect(&client, at) != 0);
}

LRESULT onKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    BYTE keyboard[256] = {};
    if (!GetKeyboardState(keyboard)) return DefWindowProcW(window, message, wParam, lParam);
    keepKeyboardState(keyboard);
    UINT virtualKey = static_cast<UINT>(wParam) & 0xFF;
    UINT scanCode = (lParam >> 16) & 0xFF;
    bool keyUp = message == WM_KEYUP || message == WM_SYSKEYUP;
    KeyMessage m{.virtualKey = static_cast<int>(virtualKey),
                 .scanCode = static_cast<int>(scanCode),
                 .extended = ((lParam >> 24) & 1) != 0,
                 .repeatCount = static_cast<int>(lParam & 0xFFFF),
                 .keyUp = keyUp,
                 .wasDown = ((lParam >> 30) & 1) != 0,
                 .systemKey = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP,
                 .shift = (keyboard[VK_SHIFT] & 0x80) != 0,
                 .ctrl = (keyboard[VK_CONTROL] & 0x80) != 0,
                 .alt = (keyboard[VK_MENU] & 0x80) != 0,
                 .character = characterOf(virtualKey, scanCode, keyboard),
                 .unshiftedCharacter =
                     static_cast<int>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR) & 0xFFFF),
                 .noFullScreenSwitch = noFullScreenSwitch(window)};
    if (keyMessage(m)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// The window is a Unicode window: the character is one UTF-16 unit, whatever the system's code
// page holds.
LRESULT onChar(WPARAM wParam, LPARAM lParam) {
    charMessage(static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>(lParam & 0xFFFF),
                ((lParam >> 30) & 1) != 0);
    return 0;
}

LRESULT onClose() {
    closeRequested();
    return 0;
}

// The position goes on in the note's pixels; the screen position, whose steps move the window,
// stays in screen pixels.
LRESULT onPointerMove(HWND window, LPARAM lParam) {
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const WindowInstance* w = instanceOf(window);
    int scale = w ? w->scale.load() : 1;
    int noteX = noteFromClient(at.x, scale), noteY = noteFromClient(at.y, scale);
    MapWindowPoints(window, nullptr, &at, 1);
    if (pointerMoved(noteX, noteY, at.x, at.y)) requestLeaveReport(window);
    return 0;
}

LRESULT onPress(HWND window, int bit, bool doubleClick) {
    SetCapture(window);
    if (buttonPressed(bit, doubleClick)) requestLeaveReport(window);
    return 0;
}

LRESULT onRelease(HWND window, int bit) {
    if (buttonReleased(bit) != 0) return 0;
    cancelLeaveReport(window);
    if (GetCapture() == window) ReleaseCapture();
    return 0;
}

LRESULT onSidePress(HWND window, WPARAM wParam, bool doubleClick) {
    onPress(window, sideButton(wParam), doubleClick);
    return TRUE;
}

LRESULT onSideRelease(HWND window, WPARAM wParam) {
    onRelease(window, sideButton(wParam));
    return TRUE;
}

LRESULT onWheel(WPARAM wParam) {
    wheelTurned(GET_WHEEL_DELTA_WPARAM(wParam));
    return 0;
}

LRESULT onHorizontalWheel(WPARAM wParam) {
    horizontalWheelTurned(GET_WHEEL_DELTA_WPARAM(wParam));
    return 0;
}

LRESULT onPointerLeft() {
    pointerLeft();
    return 0;
}

void refreshHeldKeys() {
    BYTE keyboard[256] = {};
    if (!GetKeyboardState(keyboard)) return;
    keepKeyboardState(keyboard);
    setHeldKeys(asArray(keyboard));
}
