// The DPI awareness and a monitor's DPI of os/win32/display_dpi.h.
#include "os/win32/display_dpi.h"

namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
using SetProcessDPIAwareFn = BOOL(WINAPI*)();
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForSystemFn = UINT(WINAPI*)();
using GetDCFn = HDC(WINAPI*)(HWND);
using ReleaseDCFn = int(WINAPI*)(HWND, HDC);
using GetDeviceCapsFn = int(WINAPI*)(HDC, int);

// The awareness contexts of SetProcessDpiAwarenessContext, by their documented values.
const HANDLE PerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE PerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
constexpr int ProcessPerMonitorDpiAware = 2;   // of SetProcessDpiAwareness
constexpr int EffectiveDpi = 0;                // MDT_EFFECTIVE_DPI of GetDpiForMonitor
constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005);
constexpr int StandardDpi = 96;

// The library is loaded once and kept for the process.
template <typename Fn>
Fn lookUp(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryW(library);
    FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

// True when the awareness is set now or was set before (by the manifest): later calls would
// only be refused, or on some systems lower it.
bool setAwarenessContext(HANDLE context) {
    static const auto set =
        lookUp<SetProcessDpiAwarenessContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext");
    return set && (set(context) || GetLastError() == ERROR_ACCESS_DENIED);
}

bool setPerMonitorAwareness() {
    static const auto set =
        lookUp<SetProcessDpiAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness");
    if (!set) return false;
    HRESULT result = set(ProcessPerMonitorDpiAware);
    return SUCCEEDED(result) || result == AccessDenied;
}

int systemDpi() {
    static const auto forSystem = lookUp<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
    if (forSystem) return static_cast<int>(forSystem());
    static const auto getDC = lookUp<GetDCFn>(L"user32.dll", "GetDC");
    static const auto releaseDC = lookUp<ReleaseDCFn>(L"user32.dll", "ReleaseDC");
    static const auto caps = lookUp<GetDeviceCapsFn>(L"gdi32.dll", "GetDeviceCaps");
    HDC screen = getDC && releaseDC && caps ? getDC(nullptr) : nullptr;
    if (!screen) return StandardDpi;
    const int dpi = caps(screen, LOGPIXELSX);
    releaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

void becomeDpiAware() {
    static bool done = false;
    if (done) return;
    done = true;
    if (setAwarenessContext(PerMonitorAwareV2) || setAwarenessContext(PerMonitorAware) ||
        setPerMonitorAwareness()) {
        return;
    }
    if (auto aware = lookUp<SetProcessDPIAwareFn>(L"user32.dll", "SetProcessDPIAware")) aware();
}

int monitorDpi(HMONITOR monitor) {
    static const auto forMonitor =
        lookUp<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (monitor && forMonitor && SUCCEEDED(forMonitor(monitor, EffectiveDpi, &x, &y)) && x > 0)
        return static_cast<int>(x);
    return systemDpi();
}
