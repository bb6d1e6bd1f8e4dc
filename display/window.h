// The window and the few system services the application needs.
//
// This is the seam between the portable program and its platform. display/win32 implements it
// for Windows, display/sim for tests. No platform type crosses it. Every function here is
// called by the application thread only.
#pragma once

#include <string>

#include "records/note_facts.h"

enum WindowFlags : int {
    NoFullScreenSwitch = 0x04,  // Alt+Enter never switches to full screen
    Frameless = 0x08,           // pop-up window: no caption, border or system menu
    MaskShaped = 0x10,          // layered, pixels of MaskColour cut out; implies the two above
    StayOnTop = 0x20,           // in the topmost band
};

// Replaces any open window (and its cell screen and event queue) with a new one, centred on
// the monitor under the pointer. The note draws width x height pixels; the window shows each
// as a block of s x s screen pixels, s the display scale of its monitor (window_rules.h),
// and gives mouse positions in the note's pixels. Returns 0 when the window exists, nonzero
// when it could not be made. MUST return only after the window thread has made the window or
// given up.
int openWindow(int width, int height, int depth, int flags);
// The application drew its caret on cell (col, row) of the page numbered `page`: what assistive
// programs are told (a magnifier follows the caret, a reader names the page). Called once per
// key after its drawing, so the window layer tells them of a key's changes all at once. Costs
// one store while no assistive program has asked for the page.
void showCaretCell(int col, int row, int page);
// What a sighted user reads at a glance beside the page's text, for assistive programs to say
// in the screen's words. The page's number comes with showCaretCell; a window opened with
// another StayOnTop than the one before is told by openWindow itself.
enum class ReaderNews {
    HelpPage,   // F1 showed the help page
    NotSaved,   // the status row's `!` appeared
    Saved,      // the `!` went
    Copied,     // a copy went to the clipboard; `count` its characters
};
// Tells the window layer of one such change, once, as it happens; costs one store while no
// assistive program has asked for the page.
void tellReaders(ReaderNews news, int count = 0);
// The icon of the windows opened from now on: the program's icon resource of this number. With
// 0, or in a program without that resource, a window has the system's default icon.
void useWindowIcon(int resource);
// The window's top-left corner in desktop pixels, as signed 16-bit values; 0, 0 without one.
void readWindowPos(int& x, int& y);
// Asks for the move and returns at once; the window thread carries it out.
void moveWindowTo(int x, int y);
// True when one monitor shows at least MinShownSpan x MinShownSpan pixels (window_rules.h) of
// the window placed at (x, y). The size is the note's (as given to openWindow); the platform
// enlarges it by the window's display scale.
bool anyMonitorShows(int x, int y, int width, int height);

// The few virtual keys the program names (the system's own numbers).
namespace vk {
constexpr int Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12, F10 = 0x79;
// A character sent as a key (SendInput's Unicode input): its scan code field holds the
// character, not a key's place on the keyboard.
constexpr int Packet = 0xE7;
}

// The system's key state of a virtual key as the application thread sees it while the user
// holds it: KeyDownBit set while down. Used for vk::Shift and vk::Control.
short keyState(int virtualKey);

// Text a program (a dictation program, through the page's Value pattern) laid on the page: it
// comes as the key Insert, to be pasted as Shift+Insert pastes the clipboard. True while such a
// text waits; taking it leaves none.
bool dictatedTextWaiting();
bool takeDictatedText(std::string& cp437);

// The clipboard as text in code page 437. The platform carries it as Unicode text, so other
// programs read real characters; characters code page 437 lacks read back as "?".
void putClipboardText(const std::string& cp437);
std::string clipboardText437();   // "" when the clipboard holds no text or cannot be opened

// One running note per data file, by a lock of the file itself that no name can take. False
// when another process's note holds the file and its window answered: it has then been brought
// to the front (restored where minimized) and this process must end. True otherwise: this
// process holds the file's lock, or the lock is held while no note's window answered within
// 2 s, and the process goes on as the note, writing only while noteClaimHeld says so.
bool claimNoteFile(const std::string& path);
// True while this process holds the lock of the file it claimed (or claimed none); where it
// does not hold it yet, or the path names another file now, it tries to take it first. The
// note asks before every write of the data file.
bool noteClaimHeld();
