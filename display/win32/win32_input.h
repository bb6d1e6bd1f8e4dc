// The input handlers of the window procedure, inside display/win32.
//
// The window procedure (window_proc.cpp) has one case a message and calls one of these for
// each input message; they (input_messages.cpp) unpack the message for the portable producer
// API of display/input_messages.h. Each runs on the window thread with the screen lock held
// and returns what the window procedure returns for its message.
#pragma once

#include <windows.h>

// At the start of every message: whether the pointer lies in the client area, where the
// message can have changed that (a mouse message, a key, an activation, a move of the window).
void notePointerInside(HWND window, UINT message, LPARAM lParam);

// The key messages, WM_KEYDOWN to WM_SYSKEYUP; what the input layer does not swallow goes on
// to the default handling.
LRESULT onKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT onChar(WPARAM wParam, LPARAM lParam);
// WM_CLOSE: the window is the application's to close, so the request goes to it as input.
LRESULT onClose();

LRESULT onPointerMove(HWND window, LPARAM lParam);
// A press or double click of the button `bit`, and its release.
LRESULT onPress(HWND window, int bit, bool doubleClick);
LRESULT onRelease(HWND window, int bit);
// The same for the side buttons, whose messages are answered TRUE.
LRESULT onSidePress(HWND window, WPARAM wParam, bool doubleClick);
LRESULT onSideRelease(HWND window, WPARAM wParam);
LRESULT onWheel(WPARAM wParam);
LRESULT onHorizontalWheel(WPARAM wParam);
LRESULT onPointerLeft();

// Asks the system to report the pointer leaving the window (when the input layer says so: while
// a button is down).
void requestLeaveReport(HWND window);

// Called by the window thread in each refresh cycle while the window is active, screen lock
// held: reads the whole keyboard state into the held-key table.
void refreshHeldKeys();
