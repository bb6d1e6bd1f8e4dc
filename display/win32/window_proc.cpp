// The window procedure. It only dispatches, in one switch, each message to one small handler:
// the input handlers of win32_input.h and the window's own handlers here. It runs on the window
// thread with the screen lock held.
#include <cstddef>

#include "display/display_state.h"
#include "display/input_messages.h"
#include "display/win32/access.h"
#include "display/win32/dpi_messages.h"
#include "display/win32/key_state.h"
#include "display/win32/win32_input.h"
#include "display/win32/win32_window.h"
#include "display/window_rules.h"

namespace {

// At logoff or shutdown the window waits at most this long for the application to write its
// file and close the window, before it lets the system end the process.
constexpr DWORD SessionEndWaitMs = 5000;

void attachInstance(HWND window, LPARAM lParam) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* w = static_cast<WindowInstance*>(create->lpCreateParams);
    w->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
}

// Whether `size` bytes at `at` lie in memory of this process that can be read (and, with
// `write`, written): a message from another program may carry any number as its pointer.
bool memoryHolds(const void* at, std::size_t size, bool write) {
    MEMORY_BASIC_INFORMATION region{};
    if (!at || VirtualQuery(at, &region, sizeof region) != sizeof region) return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE |
                           PAGE_EXECUTE_WRITECOPY;
    const auto* end = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    return region.State == MEM_COMMIT && !(region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) &&
           (region.Protect & (write ? writable : readable)) &&
           static_cast<const char*>(at) + size <= end;
}

void markScreenChanged() {
    if (auto& screen = displayState().screen) screen->markAllChanged();
}

LRESULT onPaint(WindowInstance& w) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w.window, &paint);
    if (dc) copyWholeImage(w, dc);
    EndPaint(w.window, &paint);
    return 0;
}

LRESULT onDisplayChange(WindowInstance& w) {
    if (HDC dc = GetDC(w.window)) {
        copyWholeImage(w, dc);
        ReleaseDC(w.window, dc);
    }
    markScreenChanged();
    return 0;
}

// The whole note is shown again and the input layer hears of the change. The default handling
// still runs afterwards: it gives the window the keyboard focus.
LRESULT onActivate(WindowInstance& w, WPARAM wParam, LPARAM lParam) {
    markScreenChanged();
    forgetKeyboardState();
    if (activationChanged(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0)) {
        requestLeaveReport(w.window);
    }
    return DefWindowProcW(w.window, WM_ACTIVATE, wParam, lParam);
}

// The scale for a DPI change to `dpi` with the window on `monitor`; 0 for a DPI not taken.
int scaleFor(const WindowInstance& w, WPARAM dpi, HMONITOR monitor) {
    if (!acceptedDpi(LOWORD(dpi))) return 0;
    return fittingScale(LOWORD(dpi), w.width, w.height, monitorRect(monitor));
}

// Asked before a move to a monitor of another DPI: the size there is the note's at that scale,
// so the place the system then suggests fits the window exactly. Any program may send this:
// a size that cannot be written, or a DPI not taken, is left to the system.
LRESULT onGetDpiScaledSize(WindowInstance& w, WPARAM dpi, LPARAM lParam) {
    auto* size = reinterpret_cast<SIZE*>(lParam);
    int scale = scaleFor(w, dpi, MonitorFromWindow(w.window, MONITOR_DEFAULTTONEAREST));
    if (!scale || !memoryHolds(size, sizeof *size, true)) return FALSE;
    *size = outerSize(w, scale);
    return TRUE;
}

// The window is now on a monitor of another DPI: it takes that monitor's scale at the place
// the system suggests, and shows the whole note again at the new size. Sent by another program
// with a place that cannot be read, or a DPI not taken, it changes nothing.
LRESULT onDpiChanged(WindowInstance& w, WPARAM dpi, LPARAM lParam) {
    const auto* place = reinterpret_cast<const RECT*>(lParam);
    if (!memoryHolds(place, sizeof *place, false)) return 0;
    const RECT suggested = *place;
    int scale = scaleFor(w, dpi, MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
    if (!scale) return 0;
    takeScale(w, scale);
    SIZE outer = outerSize(w, w.scale);
    SetWindowPos(w.window, nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    markScreenChanged();
    return 0;
}

// The window moved or changed its size: its place is noted. The default handling then sends
// WM_MOVE and WM_SIZE, at which the pointer is checked against the new place.
LRESULT onPlaceChanged(WindowInstance& w, WPARAM wParam, LPARAM lParam) {
    notePlace(w);
    return DefWindowProcW(w.window, WM_WINDOWPOSCHANGED, wParam, lParam);
}

LRESULT onSetCursor() {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

// Only a question: another program may still cancel the end of the session, and the note
// then goes on as before. WM_ENDSESSION tells which it was.
LRESULT onQueryEndSession() { return TRUE; }

// The session ends (TRUE) or the end was cancelled (FALSE, nothing changes). When it ends, the
// application's loop ends as with Esc and writes its file; the system ends the process once
// this returns, so it waits, without the screen lock, until the window is being closed.
LRESULT onEndSession(WindowInstance& w, WPARAM ending) {
    if (!ending) return 0;
    sessionEnds();
    int levels = releaseScreenCompletely();
    WaitForSingleObject(w.closing, SessionEndWaitMs);
    retakeScreen(levels);
    return 0;
}

// The system's colours or the high-contrast setting changed: the whole note is shown again in
// the colours that now apply.
LRESULT onLookChanged(WindowInstance& w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (readHighContrast(w)) markScreenChanged();
    return DefWindowProcW(w.window, message, wParam, lParam);
}

LRESULT onFocus(WindowInstance& w, bool focused) {
    accessFocusChanged(w, focused);
    return 0;
}

}  // namespace

// Input messages never come before WM_NCCREATE, so every handler has the instance.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) attachInstance(window, lParam);
    notePointerInside(window, message, lParam);
    WindowInstance* w = instanceOf(window);
    if (!w) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return onKey(window, message, wParam, lParam);
    case WM_CHAR: return onChar(wParam, lParam);
    case WM_CLOSE: return onClose();
    case WM_MOUSEMOVE: return onPointerMove(window, lParam);
    case WM_LBUTTONDOWN: return onPress(window, MouseLeft, false);
    case WM_LBUTTONDBLCLK: return onPress(window, MouseLeft, true);
    case WM_RBUTTONDOWN: return onPress(window, MouseRight, false);
    case WM_RBUTTONDBLCLK: return onPress(window, MouseRight, true);
    case WM_MBUTTONDOWN: return onPress(window, MouseMiddle, false);
    case WM_MBUTTONDBLCLK: return onPress(window, MouseMiddle, true);
    case WM_XBUTTONDOWN: return onSidePress(window, wParam, false);
    case WM_XBUTTONDBLCLK: return onSidePress(window, wParam, true);
    case WM_LBUTTONUP: return onRelease(window, MouseLeft);
    case WM_RBUTTONUP: return onRelease(window, MouseRight);
    case WM_MBUTTONUP: return onRelease(window, MouseMiddle);
    case WM_XBUTTONUP: return onSideRelease(window, wParam);
    case WM_MOUSEWHEEL: return onWheel(wParam);
    case WM_MOUSEHWHEEL: return onHorizontalWheel(wParam);
    case WM_MOUSELEAVE: return onPointerLeft();
    case WM_ACTIVATE: return onActivate(*w, wParam, lParam);
    case WM_PAINT: return onPaint(*w);
    case WM_DISPLAYCHANGE: return onDisplayChange(*w);
    case WM_SETCURSOR: return onSetCursor();
    case WM_GETDPISCALEDSIZE: return onGetDpiScaledSize(*w, wParam, lParam);
    case WM_DPICHANGED: return onDpiChanged(*w, wParam, lParam);
    case WM_WINDOWPOSCHANGED: return onPlaceChanged(*w, wParam, lParam);
    case WM_QUERYENDSESSION: return onQueryEndSession();
    case WM_ENDSESSION: return onEndSession(*w, wParam);
    case WM_GETOBJECT: return answerGetObject(*w, wParam, lParam);
    case WM_SETFOCUS: return onFocus(*w, true);
    case WM_KILLFOCUS: return onFocus(*w, false);
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE: return onLookChanged(*w, message, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
