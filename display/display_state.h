// The display layer's state: one instance, owned here, replaced piecewise by each open.
// Platform code and the portable operations reach it through displayState().
#pragma once

#include <optional>

#include "display/cell_screen.h"
#include "display/input_state.h"

// Where the application last drew its caret, and the number of the page it is on.
struct CaretCell {
    int col = 0, row = 0, page = 0;
};

struct DisplayState {
    std::optional<CellScreen> screen;   // the open window's screen; empty without a window
    InputState input;
    bool sessionEnding = false;         // logoff or shutdown: Esc reads as held from now on
    CaretCell caret;                    // the application's caret as showCaretCell last gave it
    unsigned caretDraws = 0;            // showCaretCell calls so far: a key's drawing is done
    bool caretWatched = false;          // an assistive program follows the caret (window layer)
};

DisplayState& displayState();
