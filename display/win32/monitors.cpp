// Monitors and layered windows, through functions that older systems lack: each is looked up
// in USER32 at run time and skipped, with the primary screen as the fallback, when missing.
#include "display/win32/win32_window.h"
#include "display/window.h"

namespace {

using MonitorFromPointFn = HMONITOR(WINAPI*)(POINT, DWORD);
using MonitorFromRectFn = HMONITOR(WINAPI*)(LPCRECT, DWORD);
using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

template <typename Fn>
Fn user32(const char* name) {
    HMODULE user = GetModuleHandleA("user32.dll");
    FARPROC proc = user ? GetProcAddress(user, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

RECT primaryScreen() {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RECT monitorRect(HMONITOR monitor) {
    static const auto getInfo = user32<GetMonitorInfoFn>("GetMonitorInfoA");
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && getInfo && getInfo(monitor, &info)) return info.rcMonitor;
    return primaryScreen();
}

bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

HMONITOR monitorUnderPointer() {
    static const auto fromPoint = user32<MonitorFromPointFn>("MonitorFromPoint");
    POINT pointer{};
    if (!fromPoint || !GetCursorPos(&pointer)) return nullptr;
    return fromPoint(pointer, MONITOR_DEFAULTTONEAREST);
}

// Halving is an arithmetic shift, towards minus infinity for odd negative spans.
POINT centredOn(HMONITOR monitor, int outerWidth, int outerHeight) {
    RECT m = monitorRect(monitor);
    return POINT{m.left + ((m.right - m.left - outerWidth) >> 1),
                 m.top + ((m.bottom - m.top - outerHeight) >> 1)};
}

bool setColourKey(HWND window, COLORREF key) {
    static const auto setAttributes =
        user32<SetLayeredWindowAttributesFn>("SetLayeredWindowAttributes");
    return setAttributes && setAttributes(window, key, 0, LWA_COLORKEY);
}

bool anyMonitorShows(int x, int y, int width, int height) {
    static const auto fromRect = user32<MonitorFromRectFn>("MonitorFromRect");
    RECT r{x, y, x + width, y + height};
    if (fromRect) return fromRect(&r, MONITOR_DEFAULTTONULL) != nullptr;
    return overlaps(r, primaryScreen());
}
