// The stand-in window for tests: no window, no thread, no real time. It implements the
// platform seam (display/window.h, display/platform.h) so that the real application runs on
// it, and lets a test give input, read the surface and control the clock.
//
// Input goes in through the same portable input code the real window thread uses
// (display/input_messages.h), so the stand-in differs from the real thing only in where the
// messages come from.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "display/cell_screen.h"

namespace sim {

struct Rect {
    int left, top, right, bottom;
};

// Back to nothing: no window, an empty key buffer, clock 0, an empty clipboard, no key held,
// one 1024 x 768 monitor at (0, 0), the pointer at its centre, no other instance.
void reset();

// ---- Time. Pauses advance the clock instead of sleeping.
long long nowMs();
// Called at every pause of the application thread with its length, before the clock moves.
// This is where a script gives the input of the next pass.
void onPause(std::function<void(int ms)> hook);

// ---- Keys that the system's key state reports as held (virtual keys, e.g. 16 Shift, 17 Ctrl).
void holdVirtualKey(int virtualKey, bool down);

// ---- The window.
bool windowOpen();
int windowFlags();            // effective flags of the open window
int openCount();              // openWindow calls that made a window
void windowPos(int& x, int& y);
void setMonitors(const std::vector<Rect>& monitors);
void setPointer(int x, int y);   // desktop pixels, used for the monitor lookup at open
// The surface of the open window, or null.
const CellScreen* screen();
// The surface as a binary PPM (P6), 224 x 256 for the note's window.
bool writePpm(const std::string& path);

// ---- Services.
void setClipboardUtf8(const std::string& text);
std::string clipboardUtf8();
void setOtherInstanceRunning(bool running);   // claimNoteFile then fails
bool otherInstanceRaised();                   // claimNoteFile brought it to the front
void endSession();                            // the system logs off or shuts down
int beepCount();

}  // namespace sim
