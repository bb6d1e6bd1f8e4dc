// Placing and stacking the frameless window: the right-button toggle, F2 and F3, the
// middle-button quit, dragging with the left button, and the place restore at every opening.
#pragma once

#include "app/app_state.h"

// Right button alone: the pass's key becomes F3 in an ordinary window, F2 on top.
void rightButtonToggle(AppState& s);
// F2 and F3: the window reopens ordinary or on top, also when it already is.
void switchToOrdinary(AppState& s);
void switchToOnTop(AppState& s);
// Middle button alone: true when the loop must end at once.
bool middleButtonQuit(AppState& s);
// One window event per pass: left press starts a drag, any release ends it, moves move.
void dragStep(AppState& s);
// After the header is read: the window goes to winX, winY when a monitor shows that place;
// otherwise it stays where it opened and winX, winY become that place.
void restorePlace(AppState& s);
