// The DPI awareness and a monitor's DPI of os/win32/display_dpi.h.
#include "os/win32/display_dpi.h"

#include <shellscalingapi.h>

#include "os/win32/system_library.h"

namespace {

// Makes the process DPI aware and reads a monitor's DPI through functions looked up at run time,
// each tested for null before it is called. becomeDpiAware goes from the newest kind of awareness
// to the oldest and stops at the first that holds; monitorDpi falls back to systemDpi, and that to
// 96. Awareness belongs before the question, since Windows fits the DPI it reports to the
// awareness of the process.
constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005);
constexpr int StandardDpi = 96;

// True when the awareness is set now or was set before (by the manifest): later calls would
// only be refused, or on some systems lower it.
bool setAwarenessContext(DPI_AWARENESS_CONTEXT context) {
    static const auto set = systemFunction(L"user32.dll", SetProcessDpiAwarenessContext);
    // Access denied means the awareness was already set, which counts as success; another error,
    // as from a system that does not know this context, lets the caller try the next one.
    return set && (set(context) || GetLastError() == ERROR_ACCESS_DENIED);
}

bool setPerMonitorAwareness() {
    static const auto set = systemFunction(L"shcore.dll", SetProcessDpiAwareness);
    if (!set) return false;
    HRESULT result = set(PROCESS_PER_MONITOR_DPI_AWARE);
    return SUCCEEDED(result) || result == AccessDenied;
}

int systemDpi() {
    static const auto forSystem = systemFunction(L"user32.dll", GetDpiForSystem);
    if (forSystem) return static_cast<int>(forSystem());
    static const auto getDC = systemFunction(L"user32.dll", GetDC);
    static const auto releaseDC = systemFunction(L"user32.dll", ReleaseDC);
    static const auto caps = systemFunction(L"gdi32.dll", GetDeviceCaps);
    // The screen's context is taken only when it can also be asked and released.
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
    // Set before the attempts, so that they run once even if they all fail.
    done = true;
    if (setAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
        setAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE) ||
        setPerMonitorAwareness()) {
        return;
    }
    if (auto aware = systemFunction(L"user32.dll", SetProcessDPIAware)) aware();
}

int monitorDpi(HMONITOR monitor) {
    static const auto forMonitor = systemFunction(L"shcore.dll", GetDpiForMonitor);
    UINT x = 0, y = 0;
    // Only the horizontal value is used; Windows gives the same number for both axes.
    if (monitor && forMonitor && SUCCEEDED(forMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) &&
        x > 0) {
        return static_cast<int>(x);
    }
    return systemDpi();
}
