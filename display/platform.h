// What the portable display code needs from its platform. Implemented once by display/win32
// and once by display/sim; nothing else calls these.
#pragma once

// The screen lock. The application thread MAY nest it (the platform counts); the window thread
// holds it for each whole refresh cycle.
void lockScreen();
void unlockScreen();

// The event queue's own lock, always taken after the screen lock when both are held.
void lockEvents();
void unlockEvents();

// A plain pause of the calling thread. Drawing shows when the application thread pauses: before
// it sleeps here or in waitForInputStored, the platform wakes its window thread when drawing has
// left rows to show, so a batch of drawing reaches the window in one transfer once it is done.
void pauseMs(int ms);

// What the application thread has drawn goes to the window now, as before a pause; returns once
// the window thread has shown it (or after a short bound), so that work which keeps the
// application thread busy next starts with the drawing on the screen. Screen lock held.
void showDrawnRows();

// The application thread's wait for input, a wait on the screen lock that the caller holds once:
// the lock is given up while it sleeps and held again when it returns. It returns once the
// window thread has called inputStored, after ms milliseconds (ms < 0: no limit), or MAY return
// earlier. It costs no call into the system's kernel objects, so an idle wait costs nothing.
// With `inputWaiting` (a key or an event already stored for the next pass) the window's
// platform returns at once, as the wait would have ended had that input come a moment later;
// the stand-in, whose input comes at its pauses, pauses as asked.
void waitForInputStored(int ms, bool inputWaiting);
// Ends the application thread's wait for input, if it is in one. Producers of input call it
// with the screen lock held (display/input_messages.h).
void inputStored();

// The system beep of the control code 7: 1000 Hz for 250 ms, returning when the tone ends.
void soundBeep();

// Holds the screen lock for one scope.
struct ScreenLockGuard {
    ScreenLockGuard() { lockScreen(); }
    ~ScreenLockGuard() { unlockScreen(); }
    ScreenLockGuard(const ScreenLockGuard&) = delete;
    ScreenLockGuard& operator=(const ScreenLockGuard&) = delete;
};
