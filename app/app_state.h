// The note application's state: one instance, owned by the main routine (runNote) and handed
// to every operation of the application. Integers are 32-bit signed.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/page_store.h"
#include "display/cell_screen.h"
#include "display/input.h"
#include "records/note_facts.h"
#include "records/note_records.h"

// Screen layout: the note's grid (records/note_facts.h) from (1, 1). Row 1 is the status row;
// rows 2-15, columns 3-26 are the page (PageFirstCol and the rest, and onPage, come with the
// records), the only part that is saved; the rest is margin.
constexpr int PageLines = LinesPerPage;       // 14
constexpr int PageLineLength = LineLength;    // 24

// What happens when the poll loop ends.
enum class RunState { Quit, ReopenOrdinary, ReopenOnTop, QuitAfterCopy };

// The data file, open from openNoteFile to closeNoteFile: the store of its pages and what the
// note keeps of it beside them.
struct NoteFile {
    std::string path;              // the data file's path (UTF-8), found once at start
    bool backedUp = false;         // this process has made its backup (or found none to make)
    std::unique_ptr<DataFile> data;     // the file seam, made at the first opening
    std::unique_ptr<PageStore> store;   // the pages, over `data`
    PageText shownAtStart{};       // the page the note showed when it went on without the file
    int placeX = 0, placeY = 0;    // the last window place that fitted the header
    bool keptForExit = false;      // an exit wrote the records and rescued what was unsaved
};

// The note's window: an ordinary one, or one always on top.
enum class TopMode { Ordinary, OnTop };

struct AppState {
    RunState runState = RunState::Quit;
    TopMode topMode = TopMode::Ordinary;
    bool counterShown = false;    // the page counter is on the status row
    std::string undoBuffer;       // overwritten characters, oldest first, at most 256
    std::string copyText;         // the last collection of marks, or the last pasted text
    bool ctrlMarked = false;      // the last key arrived with Ctrl held
    int pageRecord = 1;           // record number of the page's cursor record: 15k - 14
    int caretCol = 0, caretRow = 0;           // the note's cursor cell
    int prevCaretCol = 0, prevCaretRow = 0;   // the caret when the current key arrived
    int winX = 0, winY = 0;       // the window's top-left corner in desktop pixels
    KeyString key;                // the key being handled in this pass
    bool shiftAtPoll = false;     // Shift held, sampled right after the key poll
    bool shiftHeld = false, ctrlHeld = false;   // Shift and Ctrl held when the key arrived
    int mouseButtons = 0;         // MouseButton bits; MouseUnseen inactive or outside
    bool dragging = false;        // the left button went down on the window, none up since
    bool saveMarkShown = false;   // the status row shows the `!` of a page not in the file
    int savedCursorCol = 0, savedCursorRow = 0;   // the text cursor as the key left it
    long long exitRefusedAtMs = -1;   // when Esc or the middle button last left the note open
    bool exitKeyReleased = true;  // neither Esc nor the middle button held since that refusal
    NoteFile file;
};
