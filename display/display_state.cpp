/*
 * Holds the one display state, built on the first call and shared by all callers.
 */
#include "display/display_state.h"

DisplayState& displayState() {
    static DisplayState state;
    return state;
}
