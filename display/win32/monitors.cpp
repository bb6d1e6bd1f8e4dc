// Monitors, layered windows and DPI awareness. The DPI functions that came after Vista are
// looked up at run time (in USER32, or SHCORE, which came with 8.1) and skipped, with the
// system's DPI or an older kind of awareness as the fallback, when missing.
#include "display/win32/win32_window.h"
#include "display/window.h"
#include "display/window_rules.h"

namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForSystemFn = UINT(WINAPI*)();

// The awareness contexts of SetProcessDpiAwarenessContext, by their documented values.
const HANDLE PerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE PerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
constexpr int ProcessPerMonitorDpiAware = 2;   // of SetProcessDpiAwareness
constexpr int EffectiveDpi = 0;                // MDT_EFFECTIVE_DPI of GetDpiForMonitor
constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005);

template <typename Fn>
Fn lookUp(HMODULE module, const char* name) {
    FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

template <typename Fn>
Fn user32(const char* name) {
    return lookUp<Fn>(GetModuleHandleA("user32.dll"), name);
}

// SHCORE came with version 6.3; loaded once and kept for the process.
template <typename Fn>
Fn shcore(const char* name) {
    static const HMODULE module = LoadLibraryA("shcore.dll");
    return lookUp<Fn>(module, name);
}

// True when the awareness is set now or was set before (by the manifest): later calls would
// only be refused, or on some systems lower it.
bool setAwarenessContext(HANDLE context) {
    static const auto set =
        user32<SetProcessDpiAwarenessContextFn>("SetProcessDpiAwarenessContext");
    return set && (set(context) || GetLastError() == ERROR_ACCESS_DENIED);
}

bool setPerMonitorAwareness() {
    static const auto set = shcore<SetProcessDpiAwarenessFn>("SetProcessDpiAwareness");
    if (!set) return false;
    HRESULT result = set(ProcessPerMonitorDpiAware);
    return SUCCEEDED(result) || result == AccessDenied;
}

int systemDpi() {
    static const auto forSystem = user32<GetDpiForSystemFn>("GetDpiForSystem");
    if (forSystem) return static_cast<int>(forSystem());
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : BaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
}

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

// The newest kind of awareness the system has: per monitor (v2, then v1), else system-wide.
void becomeDpiAware() {
    static bool done = false;
    if (done) return;
    done = true;
    if (setAwarenessContext(PerMonitorAwareV2) || setAwarenessContext(PerMonitorAware) ||
        setPerMonitorAwareness()) {
        return;
    }
    SetProcessDPIAware();
}

int monitorDpi(HMONITOR monitor) {
    static const auto forMonitor = shcore<GetDpiForMonitorFn>("GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (monitor && forMonitor && SUCCEEDED(forMonitor(monitor, EffectiveDpi, &x, &y)) && x > 0)
        return static_cast<int>(x);
    return systemDpi();
}
