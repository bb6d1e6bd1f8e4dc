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
#include "display/window_rules.h"

namespace sim {

using Rect = ScreenRect;   // desktop pixels, right and bottom exclusive

// Back to nothing: no window, an empty key buffer, clock 0, an empty clipboard, no key held,
// one 1024 x 768 monitor at (0, 0) at 96 DPI, the pointer at its centre, no other instance.
void reset();

// ---- Time. Pauses advance the clock instead of sleeping.
long long nowMs();
// Called at every pause of the application thread with its length, before the clock moves.
// This is where a script gives the input of the next pass. A wait for input comes here too:
// with its limit, or with UntilInput for one without limit.
void onPause(std::function<void(int ms)> hook);
constexpr int UntilInput = -1;
// A wait for input without limit moves the clock as far as the 5 ms pass-end pause it takes the
// place of, so that scripted times (a double click's 500 ms) stay as they were.
constexpr int UntilInputMs = 5;
// True while the pause hook runs for a wait for input (with or without limit), the wait that
// ends every pass of the loop; false for a plain pause.
bool waitingForInput();
// The clock at every flushToDisk so far, oldest first.
const std::vector<long long>& flushTimes();

// ---- Keys that the system's key state reports as held (virtual keys, e.g. 16 Shift, 17 Ctrl).
void holdVirtualKey(int virtualKey, bool down);

// ---- The window.
bool windowOpen();
int windowFlags();            // effective flags of the open window
int openCount();              // openWindow calls that made a window
void windowPos(int& x, int& y);
void setMonitors(const std::vector<Rect>& monitors);   // each at 96 DPI
void setPointer(int x, int y);   // desktop pixels, used for the monitor lookup at open
void pointerPos(int& x, int& y);
// ---- The display scale of whole-number scaling (display/window_rules.h).
// The DPI of a monitor of the list given to setMonitors, counted from 0; a window opened on it
// takes its scale.
void setMonitorDpi(int monitor, int dpi);
int windowScale();                          // screen pixels per note pixel; 1 without a window
void windowSize(int& width, int& height);   // the open window in desktop pixels; 0, 0 without
// The system's WM_DPICHANGED: the window went to a monitor of `dpi`, and the system suggests
// a rectangle there. The window takes that scale (fitted to that monitor) at the suggested
// place; a DPI outside 96 to 960 is ignored.
void changeDpi(int dpi, const Rect& suggested);
// The surface of the open window, or null.
const CellScreen* screen();
// The surface as a binary PPM (P6), 224 x 256 for the note's window.
bool writePpm(const std::string& path);

// ---- Services.
void setClipboardUtf8(const std::string& text);
std::string clipboardUtf8();
void setOtherInstanceRunning(bool running);   // claimNoteFile then fails
bool otherInstanceRaised();                   // claimNoteFile brought it to the front
// Another process holds the data file's lock and no note's window answers: claimNoteFile lets
// the note go on, and noteClaimHeld is false until the lock is let go.
void setLockHeldWithoutNote(bool held);
void endSession();                            // the system logs off or shuts down
int beepCount();

// ---- Keyboard and mouse, through the real window's message handling (display/input_messages.h).
// Keys are named as xdotool names them: "a", "A", "space", "Return", "BackSpace", "Escape",
// "Tab", "Left", "Right", "Up", "Down", "Prior", "Next", "Home", "End", "Insert", "Delete",
// "F1".."F12", the keypad ("KP_Home".."KP_Delete" with Num Lock off, "KP_0".."KP_9",
// "KP_Decimal", "KP_Enter", "KP_Divide", "KP_Multiply", "KP_Subtract", "KP_Add"), the
// punctuation ("minus", "exclam", ...) and the modifiers ("Shift_L", "Control_L", "Alt_L" ...).
// A US keyboard; the window takes its characters as Unicode, as the real one does.

// Presses and releases the key with Shift and/or Ctrl held for the press (each released after
// it unless the system held it already, see holdVirtualKey): key-down, the character message
// as a US keyboard types it, key-up. False for an unknown name.
bool pressKey(const std::string& name, bool shift, bool ctrl);
// Presses (down) or releases one key and leaves it so: held-key table, key messages, and on
// a press the character message. With holdVirtualKey(18) first, keys go as Alt combinations.
bool holdKey(const std::string& name, bool down);
// One typed character (UTF-8) as a Unicode window gets it, converted as the real window
// converts it ("?" where code page 437 has none).
void typeChar(const std::string& utf8Char);
// Text (UTF-8) as SendInput's Unicode input types it: for each UTF-16 unit a key-down of
// vk::Packet whose scan code field holds the unit's low byte, the character, and a key-up.
void sendCharacterKeys(const std::string& utf8);
// Button bits 1 left, 2 right, 4 middle, 8 and 16 the side buttons. A second press of the same
// button within 500 ms at the same place is a double click.
void pressButton(int bit);
void releaseButton(int bit);
// Moves the pointer to desktop pixels; the window gets the move while the pointer is inside
// or a button is down, and hears of the pointer leaving once it asked to.
void movePointer(int screenX, int screenY);
void turnWheel(int delta, bool horizontal);
// The window becomes the active one or stops being it (another window is activated).
void setActive(bool active, bool minimized);
// The system asks the window to close (task bar, window switcher).
void requestClose();
// Called by reset(): the keyboard and the pointer start afresh.
void resetDevices();

}  // namespace sim
