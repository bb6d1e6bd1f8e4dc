// The scripted runner's library: the real main routine on the stand-in window, fed one script
// line per pass of the poll loop.
//
// A script has one line per pass: a key as xdotool names it ("a", "space", "Return", "Prior",
// "F12", "Escape" ...) with optional "shift+" and "ctrl+" in front (held while the key is
// handled), "text C" (one typed character, UTF-8), "mouse left|right|middle" (a click),
// "idle N" (N passes with no input). Blank lines and lines starting with "#" are skipped. The
// end-to-end tests play the same files to the real window. Two lines are the stand-in's alone:
// "packet TEXT" (the text as another program sends it with SendInput's Unicode input, every
// character a key message of its own) and "tap right|middle|Escape" (pressed and let go
// before the next poll).
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/cell_screen.h"
#include "display/window_rules.h"

namespace script {

// What one line gives the note.
struct Step {
    std::string key{};             // a key name; empty for none
    bool shift = false, ctrl = false;
    std::string text{};            // one typed character, UTF-8
    int button = 0;                // a click: 1 left, 2 right, 4 middle
    std::string packets{};         // characters sent as keys, UTF-8
    int tap = 0;                   // a button pressed and let go at once
    bool tapEscape = false;        // Esc pressed and let go at once
    int idle = 0;                  // passes with no input after this one's
};

// Nothing for a blank line or a comment; false for a line that is not in the format.
bool parseLine(std::string_view line, std::optional<Step>& step);
// The steps of a whole script; nullopt when a line is not in the format.
std::optional<std::vector<Step>> parseScript(std::istream& in);

struct RunOptions {
    std::string appdata{};                 // the folder of the data file
    std::optional<std::string> clipboard{};  // offered before the start, UTF-8
    int dpi = BaseDpi;                     // of the stand-in's monitor, before the start
    bool lockHeldElsewhere = false;        // the data file's lock is held where no note answers
    // Called once when the steps are done (or the note ended before), before Esc.
    std::function<void()> whenDone{};
    // Called at the end of every pass, with its number from 1, before the next input.
    std::function<void(int pass)> afterPass{};
};

struct Outcome {
    int exitCode = -1;             // the note's, or -1 when it did not end after Esc
    bool endedEarly = false;       // the note ended before its steps were done
    std::string clipboard;         // UTF-8, after the end
    std::string unknownKey;        // the first key name the stand-in does not know
};

// Runs the note from a fresh stand-in: one pass with no input, then a pass for every step
// (and its idle passes), then Esc pressed as a person does, unless the note has ended.
Outcome play(const std::vector<Step>& steps, const RunOptions& run);

// The 16 rows of the open window's cells, each 28 records "code:foreground:background" in hex,
// separated by blanks. Empty without a window.
std::string cellsText();

}  // namespace script
