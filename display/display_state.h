// The display layer's state: one instance, owned here, replaced piecewise by each open.
// Platform code and the portable operations reach it through displayState().
#pragma once

#include <optional>

#include "display/cell_screen.h"
#include "display/input_state.h"

struct DisplayState {
    std::optional<CellScreen> screen;   // the open window's screen; empty without a window
    InputState input;
    bool sessionEnding = false;         // logoff or shutdown: Esc reads as held from now on
};

DisplayState& displayState();
