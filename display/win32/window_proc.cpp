// The window procedure. It only dispatches: input messages go to the input layer, the rest to
// one small handler each. It runs on the window thread with the screen lock held.
#include "display/display_scale.h"
#include "display/display_state.h"
#include "display/win32/win32_input.h"
#include "display/win32/win32_window.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

namespace {

// At logoff or shutdown the window waits at most this long for the application to write its
// file and close the window, before it lets the system end the process.
constexpr DWORD SessionEndWaitMs = 5000;

void attachInstance(HWND window, LPARAM lParam) {
    auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* w = static_cast<WindowInstance*>(create->lpCreateParams);
    w->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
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

// The default handling still runs afterwards: it gives the window the keyboard focus.
void onActivate(WindowInstance& w, WPARAM wParam) {
    bool minimized = HIWORD(wParam) != 0;
    bool active = LOWORD(wParam) != WA_INACTIVE && !minimized;
    displayState().input.active = active;
    markScreenChanged();
    onActivationChange(w.window, active, minimized);
}

// Asked before a move to a monitor of another DPI: the size there is the note's at that scale,
// so the place the system then suggests fits the window exactly.
LRESULT onGetDpiScaledSize(WindowInstance& w, WPARAM dpi, LPARAM lParam) {
    *reinterpret_cast<SIZE*>(lParam) = outerSize(w, displayScale(LOWORD(dpi)));
    return TRUE;
}

// The window is now on a monitor of another DPI: it takes that monitor's scale at the place
// the system suggests, and shows the whole note again at the new size.
LRESULT onDpiChanged(WindowInstance& w, WPARAM dpi, LPARAM lParam) {
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    takeScale(w, displayScale(LOWORD(dpi)));
    SIZE outer = outerSize(w, w.scale);
    SetWindowPos(w.window, nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    markScreenChanged();
    return 0;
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
    displayState().sessionEnding = true;
    int levels = releaseScreenCompletely();
    WaitForSingleObject(w.closing, SessionEndWaitMs);
    retakeScreen(levels);
    return 0;
}

}  // namespace

WindowInstance* instanceOf(HWND window) {
    return reinterpret_cast<WindowInstance*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) attachInstance(window, lParam);
    LRESULT result = 0;
    if (handleInputMessage(window, message, wParam, lParam, result)) return result;
    WindowInstance* w = instanceOf(window);
    if (!w) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return onPaint(*w);
    case WM_DISPLAYCHANGE: return onDisplayChange(*w);
    case WM_ACTIVATE: onActivate(*w, wParam); break;
    case WM_SETCURSOR: return onSetCursor();
    case WM_GETDPISCALEDSIZE: return onGetDpiScaledSize(*w, wParam, lParam);
    case WM_DPICHANGED: return onDpiChanged(*w, wParam, lParam);
    case WM_QUERYENDSESSION: return onQueryEndSession();
    case WM_ENDSESSION: return onEndSession(*w, wParam);
    case WM_CLOSE: return 0;   // the window is the application's to close
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
