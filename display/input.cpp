// Placeholder: the input layer lands with its own change.
#include "display/display_state.h"
#include "display/input.h"
#include "display/platform.h"

KeyString pollKey() { return {}; }
bool isKeyHeld(int scanCode) {
    ScreenLockGuard lock;
    DisplayState& d = displayState();
    if (scanCode == 1 && d.sessionEnding) return true;
    return scanCode >= 0 && scanCode < 128 && d.input.held[scanCode] != 0;
}
int readMouse(int& x, int& y, int& wheel, int& buttons, int& clip) {
    x = y = wheel = buttons = clip = -1;
    return 1;
}
bool nextEvent(WindowEvent*) { return false; }
void sleepMs(int ms) { if (ms > 0) pauseMs(ms); }
