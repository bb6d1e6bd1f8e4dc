// The primary display of os/os.h on Windows. vintu-notes is a console program: it opens no
// window and links no window library, so the one question it asks of the window system, where
// the note's window would open, goes to USER32 loaded for that question. The process becomes
// DPI aware first, as the note is (os/win32/display_dpi.h), so that the rectangle and the DPI
// are the display's own and not a 96-DPI view of them.
#include <windows.h>

#include "os/os.h"
#include "os/win32/display_dpi.h"
#include "os/win32/system_library.h"

PrimaryDisplay primaryDisplay() {
    becomeDpiAware();
    PrimaryDisplay display;
    auto fromPoint = systemFunction(L"user32.dll", MonitorFromPoint);
    auto info = systemFunction(L"user32.dll", GetMonitorInfoW);
    HMONITOR primary = fromPoint ? fromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY) : nullptr;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (primary && info && info(primary, &monitor)) {
        const RECT& r = monitor.rcMonitor;
        display.left = r.left, display.top = r.top, display.right = r.right, display.bottom = r.bottom;
    }
    display.dpi = monitorDpi(primary);
    return display;
}
