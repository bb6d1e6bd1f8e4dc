// The seam between the window procedure and the input layer, inside display/win32.
//
// The window thread (window.cpp) owns the window procedure and the refresh cycle; the input
// side (input_messages.cpp) turns messages into key codes, held keys, mouse state and events
// through the portable producer API of display/input_messages.h.
#pragma once

#include <windows.h>

// Called by the window procedure on the window thread, screen lock held, for every message.
// Returns true when the message was handled; the procedure MUST then return `result` without
// passing the message on to DefWindowProcA. Returns false for messages it leaves alone.
bool handleInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                        LRESULT& result);

// Called by the window thread in each refresh cycle while the window is active, screen lock
// held: reads the whole keyboard state into the held-key table.
void refreshHeldKeys();

// Called by the window procedure on an activation change (WM_ACTIVATE), after `active` has
// been set, screen lock held: clears the held keys and buttons, queues the focus and leave
// events and runs the entry check. Whether the window was activated or deactivated is taken
// from the WM_ACTIVATE that handleInputMessage saw just before, so `active` MAY already
// include "not minimized".
void onActivationChange(HWND window, bool active, bool minimized);
