// The main routine: the once-only settings, the window sequence, the poll loop with its key
// dispatch, and the shutdown that ends the process or opens the window anew.
#pragma once

#include "app/app_state.h"

// Runs the note from process start to its end; returns the process exit code (0).
int runNote();
