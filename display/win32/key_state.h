// The keyboard state the application thread reads through keyState (display/window.h).
//
// The application thread handles no window messages, so the system does not keep its own key
// state current; the window thread, which gets the key messages, keeps a copy here instead.
#pragma once

#include <windows.h>

// Window thread, screen lock held: the keyboard state as the window thread sees it now.
void keepKeyboardState(const BYTE (&keyboard)[256]);
// Window thread, screen lock held: every key reads as up (an activation change).
void forgetKeyboardState();
