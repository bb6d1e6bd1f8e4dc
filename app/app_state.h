// The note application's state: one instance, owned by the main routine (runNote) and handed
// to every operation of the application. Integers are 32-bit signed.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "display/cell_screen.h"
#include "display/input.h"
#include "records/note_facts.h"
#include "records/note_records.h"

// Screen layout: the note's grid (records/note_facts.h) from (1, 1). Row 1 is the status row;
// rows 2-15, columns 3-26 are the page (PageFirstCol and the rest, and onPage, come with the
// records), the only part that is saved; the rest is margin.
constexpr int PageLines = LinesPerPage;       // 14
constexpr int PageLineLength = LineLength;    // 24

// RunState: what happens when the poll loop ends.
constexpr int RunQuit = 0;
constexpr int RunReopenOrdinary = 1;
constexpr int RunReopenOnTop = 2;
constexpr int RunQuitAfterCopy = 3;

// A page's text as the file holds it: 14 lines of 24 bytes, one after another.
using PageText = std::array<char, PageLines * PageLineLength>;

// The data file, open from openNoteFile to closeNoteFile.
struct NoteFile {
    std::string path;              // the data file's path (UTF-8), found once at start
    std::FILE* handle = nullptr;   // null when the file could not be opened at all
    bool writable = false;         // opened for reading and writing, not for reading only
    bool backedUp = false;         // this process has made its backup (or found none to make)
    char buffer[8192];   // writes collect here and go out at every seek and at closing
    int textOnFileRecord = 0;      // the page whose text textOnFile holds; 0 when none
    PageText textOnFile{};         // that page's text as last read from or written to the file
    bool unsaved = false;          // the page on the screen is not in the file as shown: `!`
    bool mustRewrite = false;      // a write or flush failed: the file's bytes are not known
    PageText attempted{};          // the text of the write that failed, which may be in part
    bool reopen = false;           // give the handle up and open the path anew before a write
    bool missedAtStart = false;    // the file existed at the start but could not be opened
    PageText shownAtStart{};       // the page the note showed when it went on without it
    long long firstUnflushedMs = -1;   // the first write since the last flush; -1 for none
    long long lastWriteMs = 0;     // the latest write, for the flush once writes pause
};

// The values of AppState::topMode: an ordinary window, or one always on top.
constexpr int TopModeOrdinary = 1, TopModeOnTop = 2;

struct AppState {
    int RunState = RunQuit;
    int topMode = TopModeOrdinary;   // TopModeOrdinary or TopModeOnTop
    int counterShown = 0;         // the page counter is on the status row
    std::string UndoBuffer;       // overwritten characters, oldest first, at most 256
    std::string CopyText;         // the last collection of marks, or the last pasted text
    int ctrlMarked = 0;           // the last key arrived with Ctrl held
    int pageRecord = 1;           // record number of the page's cursor record: 15k - 14
    int caretCol = 0, caretRow = 0;           // the note's cursor cell
    int prevCaretCol = 0, prevCaretRow = 0;   // the caret when the current key arrived
    int winX = 0, winY = 0;       // the window's top-left corner in desktop pixels
    KeyString key;                // the key being handled in this pass
    int shiftAtPoll = 0;          // Shift held, sampled right after the key poll
    int shiftHeld = 0, ctrlHeld = 0;          // Shift and Ctrl held when the key arrived
    int mouseButtons = 0;         // MouseButton bits; MouseUnseen inactive or outside
    bool dragging = false;        // the left button went down on the window, none up since
    bool saveMarkShown = false;   // the status row shows the `!` of a page not in the file
    int savedCursorCol = 0, savedCursorRow = 0;   // the text cursor as the key left it
    NoteFile file;
};
