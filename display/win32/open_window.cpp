// The open window's instance, kept apart from the code that makes it, so that the message
// handlers, the monitor lookups and the one-note claim read it without calling back into
// window.cpp.
#include "display/win32/win32_window.h"

std::unique_ptr<WindowInstance>& openInstance() {
    static std::unique_ptr<WindowInstance> open;
    return open;
}

HWND currentWindow() {
    const auto& open = openInstance();
    return open ? open->window : nullptr;
}

int currentScale() {
    const auto& open = openInstance();
    return open ? open->scale.load() : 1;
}

WindowInstance* instanceOf(HWND window) {
    return reinterpret_cast<WindowInstance*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}
