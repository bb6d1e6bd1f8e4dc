// The screen lock, the event-queue lock, the wake-up of the window thread, pauses and the beep.
//
// Both locks are critical sections, so that taking one nobody holds, as every pass does, costs
// no call into the system. The screen lock's holder counts its own levels per thread, so nested
// takes enter it once and only the outermost release leaves it. When the application thread's
// outermost release leaves changed pixel rows behind, the window thread is woken so that the
// drawing just finished shows within a few milliseconds; at most one wake-up is asked for per
// refresh cycle, so a redraw of many small prints costs one signal, and polls and prints that
// change nothing cost none. Between wake-ups the window thread waits for its messages too.
#include <atomic>

#include "display/display_state.h"
#include "display/platform.h"
#include "display/win32/win32_window.h"

namespace {

// Made at first use and kept for the life of the process: the application may draw and poll
// with or without a window, so the locks outlive every window. The system frees them at exit.
struct Locks {
    CRITICAL_SECTION screen;
    CRITICAL_SECTION events;             // the event-queue lock, taken after the screen lock
    HANDLE wake;                         // auto-reset: a drawing operation has ended
    std::atomic<bool> wakeAsked{false};  // the wake event is set and not yet taken

    Locks() {
        InitializeCriticalSection(&screen);
        InitializeCriticalSection(&events);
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

Wake waitForWake(DWORD ms) {
    switch (MsgWaitForMultipleObjects(1, &locks().wake, FALSE, ms, QS_ALLINPUT)) {
    case WAIT_OBJECT_0: return Wake::Drawn;
    case WAIT_OBJECT_0 + 1: return Wake::Message;
    default: return Wake::Timeout;
    }
}

void acceptWakes() { locks().wakeAsked.store(false); }

void wakeWindowThread() { SetEvent(locks().wake); }

void lockEvents() { EnterCriticalSection(&locks().events); }

void unlockEvents() { LeaveCriticalSection(&locks().events); }

void pauseMs(int ms) { Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0); }

void soundBeep() { Beep(1000, 250); }
