// keyState of display/window.h: served from the window thread's keyboard state.
#include "display/win32/key_state.h"

#include <cstring>

#include "display/platform.h"
#include "display/window.h"

namespace {
BYTE keptState[256] = {};   // guarded by the screen lock
}

void keepKeyboardState(const BYTE (&keyboard)[256]) {
    std::memcpy(keptState, keyboard, sizeof keptState);
}

void forgetKeyboardState() { std::memset(keptState, 0, sizeof keptState); }

short keyState(int virtualKey) {
    ScreenLockGuard lock;
    return (keptState[virtualKey & 0xFF] & 0x80) ? static_cast<short>(KeyDownBit) : 0;
}
