// The screen lock, the event-queue lock, the wake-up of the window thread, pauses and the beep.
//
// The screen lock is one critical section. Each thread counts its own levels, so nested takes
// enter it once and only the outermost release leaves it. When the application thread's
// outermost release leaves changed pixel rows behind, the window thread is woken so that the
// drawing just finished shows within a few milliseconds instead of at the next 10 ms tick; at
// most one wake-up is asked for per refresh cycle, so a redraw of many small prints costs one
// signal, and polls and prints that change nothing cost none.
#include <atomic>

#include "display/display_state.h"
#include "display/platform.h"
#include "display/win32/win32_window.h"

namespace {

// Made at first use and kept for the life of the process: the application may draw and poll
// with or without a window, so the locks outlive every window. The system frees them at exit.
struct Locks {
    CRITICAL_SECTION screen;
    HANDLE events;                       // the event-queue lock: a semaphore of count 1
    HANDLE wake;                         // auto-reset: a drawing operation has ended
    std::atomic<bool> wakeAsked{false};  // the wake event is set and not yet taken

    Locks() {
        InitializeCriticalSection(&screen);
        events = CreateSemaphoreA(nullptr, 1, 1, nullptr);
        wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
};

Locks& locks() {
    static Locks* const all = new Locks;
    return *all;
}

thread_local int screenLevels = 0;
thread_local bool isWindowThread = false;

// Read while the lock is still held: the window thread clears the marks under it.
bool screenHasChanges() {
    const auto& screen = displayState().screen;
    return screen && screen->hasChangedRows();
}

}  // namespace

void lockScreen() {
    if (screenLevels++ == 0) EnterCriticalSection(&locks().screen);
}

void unlockScreen() {
    if (screenLevels == 0) return;
    if (--screenLevels > 0) return;
    const bool drawn = !isWindowThread && screenHasChanges();
    LeaveCriticalSection(&locks().screen);
    if (drawn && !locks().wakeAsked.exchange(true)) SetEvent(locks().wake);
}

int releaseScreenCompletely() {
    int levels = screenLevels;
    if (levels > 0) {
        screenLevels = 0;
        LeaveCriticalSection(&locks().screen);
    }
    return levels;
}

void retakeScreen(int levels) {
    if (levels <= 0) return;
    lockScreen();
    screenLevels = levels;
}

void becomeWindowThread() { isWindowThread = true; }

bool waitForWake(int ms) { return WaitForSingleObject(locks().wake, ms) == WAIT_OBJECT_0; }

void acceptWakes() { locks().wakeAsked.store(false); }

void wakeWindowThread() { SetEvent(locks().wake); }

void lockEvents() {
    if (locks().events) WaitForSingleObject(locks().events, INFINITE);
}

void unlockEvents() {
    if (locks().events) ReleaseSemaphore(locks().events, 1, nullptr);
}

void pauseMs(int ms) { Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0); }

void soundBeep() { Beep(1000, 250); }
