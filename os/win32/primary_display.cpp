// The primary display of os/os.h on Windows. vintu-notes is a console program: it opens no
// window and links no window library, so the one question it asks of the window system, where
// the note's window would open, goes to USER32 (and SHCORE, GDI32 for the DPI) loaded for that
// question. The process becomes DPI aware first, as the note is, so that the rectangle and the
// DPI are the display's own and not a 96-DPI view of them.
#include <windows.h>

#include "os/os.h"

namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
using SetProcessDPIAwareFn = BOOL(WINAPI*)();
using MonitorFromPointFn = HMONITOR(WINAPI*)(POINT, DWORD);
using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetDCFn = HDC(WINAPI*)(HWND);
using ReleaseDCFn = int(WINAPI*)(HWND, HDC);
using GetDeviceCapsFn = int(WINAPI*)(HDC, int);

const HANDLE PerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE PerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
constexpr int ProcessPerMonitorDpiAware = 2;   // of SetProcessDpiAwareness
constexpr int EffectiveDpi = 0;   // MDT_EFFECTIVE_DPI of GetDpiForMonitor

template <typename Fn>
Fn lookUp(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryW(library);   // kept for the process
    FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

void becomeDpiAware() {
    auto context = lookUp<SetProcessDpiAwarenessContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext");
    if (context && (context(PerMonitorAwareV2) || context(PerMonitorAware))) return;
    auto perMonitor = lookUp<SetProcessDpiAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness");
    if (perMonitor && SUCCEEDED(perMonitor(ProcessPerMonitorDpiAware))) return;
    if (auto aware = lookUp<SetProcessDPIAwareFn>(L"user32.dll", "SetProcessDPIAware")) aware();
}

// The monitor's own DPI (8.1 on), else the system's.
int dpiOf(HMONITOR monitor) {
    auto forMonitor = lookUp<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (monitor && forMonitor && SUCCEEDED(forMonitor(monitor, EffectiveDpi, &x, &y)) && x > 0)
        return static_cast<int>(x);
    if (auto forSystem = lookUp<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem"))
        return static_cast<int>(forSystem());
    auto getDC = lookUp<GetDCFn>(L"user32.dll", "GetDC");
    auto releaseDC = lookUp<ReleaseDCFn>(L"user32.dll", "ReleaseDC");
    auto caps = lookUp<GetDeviceCapsFn>(L"gdi32.dll", "GetDeviceCaps");
    HDC screen = getDC && releaseDC && caps ? getDC(nullptr) : nullptr;
    if (!screen) return PrimaryDisplay{}.dpi;
    const int dpi = caps(screen, LOGPIXELSX);
    releaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

PrimaryDisplay primaryDisplay() {
    becomeDpiAware();
    PrimaryDisplay display;
    auto fromPoint = lookUp<MonitorFromPointFn>(L"user32.dll", "MonitorFromPoint");
    auto info = lookUp<GetMonitorInfoFn>(L"user32.dll", "GetMonitorInfoW");
    HMONITOR primary = fromPoint ? fromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY) : nullptr;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (primary && info && info(primary, &monitor)) {
        const RECT& r = monitor.rcMonitor;
        display.left = r.left, display.top = r.top, display.right = r.right, display.bottom = r.bottom;
    }
    display.dpi = dpiOf(primary);
    return display;
}
