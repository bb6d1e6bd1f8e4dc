// The screen lock, the event-queue lock, the wake-ups of both threads, pauses and the beep.
//
// Both locks are critical sections, so that taking one nobody holds, as every pass does, costs
// no call into the system. The screen lock's holder counts its own levels per thread, so nested
// takes enter it once and only the outermost release leaves it.
//
// The application thread draws in batches that end at a pause: a key's redraw ends in the
// pause of the key drain, a pass in the pause that ends it. So the window thread is woken when
// the application thread pauses with changed pixel rows behind it: the batch just finished
// shows at once, in one transfer, and polls and prints that change nothing cost no wake-up. At
// most one wake-up is asked for per refresh cycle. Between wake-ups the window thread waits for
// its messages too.
//
// The application thread waits for input on a condition variable of the screen lock, which
// the window thread signals when it stores input: unlike a kernel event it costs no call to
// the system while nobody waits and no round trip while idle.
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
    HANDLE wake;                         // auto-reset: the application thread drew and paused
    std::atomic<bool> wakeAsked{false};  // the wake event is set and not yet taken
    CONDITION_VARIABLE input;            // signalled when the window thread stores input

    Locks() {
        InitializeCriticalSection(&screen);
        InitializeCriticalSection(&events);
        wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        InitializeConditionVariable(&input);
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

// The application thread is about to sleep: the rows it drew go to the window now. Screen lock
// held.
void showDrawing() {
    if (!isWindowThread && screenHasChanges() && !locks().wakeAsked.exchange(true))
        SetEvent(locks().wake);
}

}  // namespace

void lockScreen() {
    if (screenLevels++ == 0) EnterCriticalSection(&locks().screen);
}

void unlockScreen() {
    if (screenLevels == 0) return;
    if (--screenLevels > 0) return;
    LeaveCriticalSection(&locks().screen);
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

void waitForWake(DWORD ms) { MsgWaitForMultipleObjects(1, &locks().wake, FALSE, ms, QS_ALLINPUT); }

void acceptWakes() { locks().wakeAsked.store(false); }

void wakeWindowThread() { SetEvent(locks().wake); }

void lockEvents() { EnterCriticalSection(&locks().events); }

void unlockEvents() { LeaveCriticalSection(&locks().events); }

namespace {
std::atomic<unsigned> cyclesDone{0};   // refresh cycles the window thread has ended
constexpr int ShowWaitMs = 50;         // the most showDrawnRows waits for the window thread
}  // namespace

void cycleDone() { cyclesDone.fetch_add(1); }

// The window thread takes the rows and ends its cycle with the lock given up, so the wait gives
// the lock up between its looks.
void showDrawnRows() {
    if (!screenHasChanges()) return;
    const unsigned before = cyclesDone.load();
    showDrawing();
    for (int waited = 0; waited < ShowWaitMs; ++waited) {
        if (!screenHasChanges() && cyclesDone.load() != before) return;
        const int levels = releaseScreenCompletely();
        Sleep(1);
        retakeScreen(levels);
    }
}

void pauseMs(int ms) {
    lockScreen();
    showDrawing();
    unlockScreen();
    Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0);
}

void waitForInputStored(int ms, bool inputWaiting) {
    showDrawing();
    if (inputWaiting) return;
    SleepConditionVariableCS(&locks().input, &locks().screen,
                             ms < 0 ? INFINITE : static_cast<DWORD>(ms));
}

void inputStored() { WakeConditionVariable(&locks().input); }

void soundBeep() { Beep(1000, 250); }
