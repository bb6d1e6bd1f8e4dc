// What the portable display code needs from its platform. Implemented once by display/win32
// and once by display/sim; nothing else calls these.
#pragma once

// The screen lock. The application thread MAY nest it (the platform counts); the window thread
// holds it for each whole refresh cycle. At the outermost release the platform MAY wake its
// window thread, so that changed rows show at once instead of at the next tick.
void lockScreen();
void unlockScreen();

// The event queue's own lock, always taken after the screen lock when both are held.
void lockEvents();
void unlockEvents();

// A plain pause of the calling thread.
void pauseMs(int ms);

// The system beep of the control code 7: 1000 Hz for 250 ms, returning when the tone ends.
void soundBeep();

// Holds the screen lock for one scope.
struct ScreenLockGuard {
    ScreenLockGuard() { lockScreen(); }
    ~ScreenLockGuard() { unlockScreen(); }
    ScreenLockGuard(const ScreenLockGuard&) = delete;
    ScreenLockGuard& operator=(const ScreenLockGuard&) = delete;
};
