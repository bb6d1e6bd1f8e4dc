// Assistive programs: screen readers, magnifiers and high contrast, within display/win32.
//
// The window answers WM_GETOBJECT with objects that read the page (display/page_access.h):
// for OBJID_CLIENT an IAccessible of role text, for OBJID_CARET one at the caret's cell, and
// for UI Automation a provider of control type Edit with the Value and Text patterns. An
// answer that no call on its object has claimed yet is handed out again, so a flood of
// questions costs one answer while a reader asking at any moment is answered. Before the first
// question the window keeps only a (never shown) system caret on the caret's cell while it has
// the keyboard; the system's accessibility libraries (from the system folder only) are loaded
// at that question, and only from then on does the window raise the events a reader listens
// for: the text's and the caret's changes after each key, the name ("vintu, page 3, not saved")
// as it changes, and the display layer's news (DisplayState::news) as UI Automation
// notifications. A window opened after a reader asked tells it from its start.
//
// Threads: every function here runs on the window thread with the screen lock held, except
// newPageProvider. The objects' methods take the screen lock themselves (the window thread
// already holds it when a call from another process arrives in its message loop), and answer
// "not available" once their window has gone; an object may outlive its window.
#pragma once

#include <windows.h>

#include "display/page_access.h"

struct WindowInstance;

// ---- Answers and events (access_objects.cpp).
// WM_GETOBJECT: an object for OBJID_CLIENT, OBJID_CARET and UI Automation's root; 0 for any
// other id.
LRESULT answerGetObject(WindowInstance& w, WPARAM wParam, LPARAM lParam);
// WM_SETFOCUS (true) and WM_KILLFOCUS: the system caret comes and goes with the keyboard, from
// the start.
void accessFocusChanged(WindowInstance& w, bool focused);
// After a transfer of changed rows: a caret drawn at another cell reaches the system caret; a
// changed text, caret, selection, name and the news reach the listeners once a reader asked.
void accessAfterTransfer(WindowInstance& w);
// The window is about to be destroyed: every object answers "not available" from now on, and
// UI Automation is told its provider is gone.
void accessWindowGone(WindowInstance& w);

// ---- High contrast (high_contrast.cpp).
// Reads whether high contrast is on, and the system's colours; true when the look changed.
bool readHighContrast(WindowInstance& w);
// The shown pixels of rows first..last in the high-contrast colours, into `to`; false (nothing
// written) while high contrast is off.
bool contrastTransfer(const WindowInstance& w, int first, int last, std::uint32_t* to);

// ---- For a test in the process: a new UI Automation provider of the open window's page (its
// IRawElementProviderSimple, with one reference), or null without a window. Application thread.
void* newPageProvider();
