// Monitors and layered windows; the DPI comes from os/win32/display_dpi.h.
#include "display/win32/win32_window.h"
#include "display/window.h"
#include "display/window_rules.h"

namespace {

ScreenRect primaryScreen() {
    return ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

HMONITOR monitorUnderPointer() {
    POINT pointer{};
    if (!GetCursorPos(&pointer)) return nullptr;
    return MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST);
}

ScreenRect monitorRect(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoA(monitor, &info)) return primaryScreen();
    const RECT& r = info.rcMonitor;
    return ScreenRect{r.left, r.top, r.right, r.bottom};
}

bool setColourKey(HWND window, COLORREF key) {
    return SetLayeredWindowAttributes(window, key, 0, LWA_COLORKEY) != 0;
}

namespace {

struct ShownSearch {
    ScreenRect window;
    bool shown = false;
};

BOOL CALLBACK checkMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    auto* search = reinterpret_cast<ShownSearch*>(param);
    search->shown = showsEnoughOf(monitorRect(monitor), search->window);
    return !search->shown;
}

}  // namespace

// The size is the note's; the window covers it enlarged by its scale. Each monitor is asked on
// its own: a window across two monitors may show a strip too thin to take on each of them.
bool anyMonitorShows(int x, int y, int width, int height) {
    ShownSearch search{windowRect(x, y, width, height, currentScale())};
    if (!EnumDisplayMonitors(nullptr, nullptr, checkMonitor, reinterpret_cast<LPARAM>(&search))) {
        return search.shown || showsEnoughOf(primaryScreen(), search.window);
    }
    return search.shown;
}
