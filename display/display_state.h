// The display layer's state: one instance, owned here, replaced piecewise by each open.
// Platform code and the portable operations reach it through displayState().
#pragma once

#include <optional>
#include <vector>

#include "display/cell_screen.h"
#include "display/input_state.h"

// A change a reader is told of in words (display/window.h's ReaderNews, or the window
// layer's own: a page turn, a window in the other band).
enum class NewsKind { PageTurned, HelpPage, NotSaved, Saved, OnTop, Ordinary, Copied };
struct News {
    NewsKind kind;
    int count = 0;   // the page's number, or the copied characters
    friend bool operator==(const News&, const News&) = default;
};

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
    bool caretWatched = false;          // the system caret or a reader follows the caret
    bool readersListen = false;         // a reader has asked (window layer): news are kept
    bool saveMarkShown = false;         // the status row shows `!`: the page is not in the file
    bool helpNext = false;              // the next caret draw shows the help page
    std::vector<News> news;             // told since the window layer last took them, oldest first
};

DisplayState& displayState();
