// The window layer's own parts, shared among the files of display/win32 only.
//
// open_window.cpp keeps the one WindowInstance and the accessors the other files read it by;
// window.cpp makes and frees it and runs the window thread; message_batches.cpp takes the
// waiting messages for its cycles; window_proc.cpp handles the messages that are not input;
// screen_lock.cpp owns the two locks; monitors.cpp the monitor lookups of the system and the
// DPI functions that older systems lack.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/page_access.h"
#include "display/window_rules.h"
#include "os/win32/display_dpi.h"

struct AccessLink;   // display/win32/access_objects.cpp

// The open window as this layer keeps it. Made by openWindow on the application thread and
// freed there by closing, after the window thread has ended.
struct WindowInstance {
    int width = 0, height = 0;
    int flags = 0;                      // effective flags
    const char* title = "";             // the program file's name, kept by window.cpp
    HMONITOR monitor = nullptr;         // under the pointer at the open; found by the thread
    HWND window = nullptr;              // set from WM_NCCREATE on, by the window thread
    HANDLE thread = nullptr;
    HANDLE created = nullptr;           // signalled by the window thread when the window exists
    HANDLE closing = nullptr;           // manual reset; set when closing starts
    std::atomic<bool> running{true};    // the window thread loops while true
    BITMAPINFO bitmap{};                // 32-bit, top row first; height set per transfer
    std::vector<std::uint32_t> shown;   // pixels as passed to the window: top byte cleared
    // Screen pixels per note pixel, from the monitor's DPI; set by the window thread, read by
    // the application thread for the size of the window on the desktop.
    std::atomic<int> scale{1};
    std::vector<std::uint32_t> enlarged;   // a band of `shown` at the scale, when above 1
    // Assistive programs (display/win32/access.h): what they were told, from the first
    // question on; null before. Made and freed by access_objects.cpp (accessWindowGone).
    // Window thread.
    AccessLink* access = nullptr;
    bool highContrast = false;          // the system's high-contrast theme is on
    ContrastColours contrast{};         // its colours, read with it
    // Where the window is, as the window thread last heard (at its creation and every move or
    // resize), so that neither thread asks the system again for what has not changed.
    RECT clientOnScreen{};                   // the client area in desktop pixels; window thread
    std::atomic<bool> placeKnown{false};     // `place` and `clientOnScreen` hold the window's
    std::atomic<std::uint64_t> place{0};     // the top-left corner, packed by packPoint
    // The move the application thread asked for last, carried out by the window thread.
    std::atomic<bool> movePending{false};
    std::atomic<std::uint64_t> moveTo{0};    // packed by packPoint
};

// A point in one word, so that a thread reads both halves of the same point.
inline std::uint64_t packPoint(int x, int y) {
    return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}
inline POINT unpackPoint(std::uint64_t packed) {
    return POINT{static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed)};
}

// ---- The open window (open_window.cpp).
// The instance of the open window, empty while none is open. Set and reset by window.cpp on the
// application thread.
std::unique_ptr<WindowInstance>& openInstance();
// The open window, or null. Application thread.
HWND currentWindow();
// The open window's scale; 1 without a window. Application thread.
int currentScale();
// The instance hung on the window from WM_NCCREATE on; null before. Window thread.
WindowInstance* instanceOf(HWND window);

// ---- The window thread (window.cpp).
unsigned __stdcall windowThreadMain(void* instance);
// Copies pixel rows first..last of the screen to the window in one transfer. Screen lock held.
void copyRows(WindowInstance& w, HDC dc, int first, int last);
void copyWholeImage(WindowInstance& w, HDC dc);
// Takes a new scale: the enlarged transfer buffer follows it. Window thread, screen lock held.
void takeScale(WindowInstance& w, int scale);
// Notes where the window and its client area are now. Window thread.
void notePlace(WindowInstance& w);
// The window's outer size at a scale: the scaled client area grown by the frame of its style.
SIZE outerSize(const WindowInstance& w, int scale);

// ---- The waiting messages (message_batches.cpp).
// What a cycle took of the waiting messages.
struct MessageBatch {
    bool messagesLeft = false;   // messages wait for the next cycle
    bool keyMessages = false;    // a key message was among those taken
};
// Handles the waiting messages, a bounded batch, the user's input first. Window thread, screen
// lock held.
MessageBatch handleWaitingMessages();

// ---- The window procedure (window_proc.cpp).
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The screen lock, beyond display/platform.h (screen_lock.cpp).
// Gives up every level of the screen lock the calling thread holds; returns how many.
int releaseScreenCompletely();
// Takes the lock again as many levels as releaseScreenCompletely gave up.
void retakeScreen(int levels);
// Marks the calling thread as the window thread: its releases wake nobody.
void becomeWindowThread();
// The window thread waits here between refresh cycles, up to ms (INFINITE: without limit),
// until the application thread drew and paused, the window closes, or a message arrives: the
// next cycle does the same whichever it was.
void waitForWake(DWORD ms);
// Called at the start of each refresh cycle: later releases may wake the thread again.
void acceptWakes();
// Called at the end of each refresh cycle, the screen lock given up: what it took is shown.
void cycleDone();
// Ends the window thread's current wait at once.
void wakeWindowThread();

// ---- One note per data file (single_instance.cpp).
// Marks a new window as the one of this process's note file, so a second start finds it;
// unmarkNoteWindow takes the mark off before the window is destroyed. Window thread.
void markNoteWindow(HWND window);
void unmarkNoteWindow(HWND window);

// ---- Monitors and layered windows (monitors.cpp); the process made DPI aware before its first
// window, and a monitor's DPI, by os/win32/display_dpi.h.
HMONITOR monitorUnderPointer();
// The monitor's full rectangle, or the primary screen when the monitor or its rectangle cannot
// be had.
ScreenRect monitorRect(HMONITOR monitor);
// SetLayeredWindowAttributes in colour-key mode; false when it fails.
bool setColourKey(HWND window, COLORREF key);
