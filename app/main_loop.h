// The main routine: the once-only settings, the window sequence, the poll loop with its key
// dispatch, and the shutdown that ends the process or opens the window anew.
#pragma once

#include "app/app_state.h"

// Runs the note from process start to its end; returns the process exit code (0).
int runNote();
// One pass of runNote's poll loop on the open note window: the key polled and handled, the
// status row, the middle button, a drag step, the page saved, and the pause that ends it (a
// wait for input after a pass that did nothing); false when the loop ends. Tests drive the loop
// key by key through it.
bool pollPass(AppState& s);
