#include "app/main_loop.h"

#include <algorithm>
#include <string>

#include "app/key_codes.h"
#include "app/note_file.h"
#include "app/placement.h"
#include "app/selection.h"
#include "app/status_row.h"
#include "app/typing.h"
#include "display/window.h"
#include "os/file_services.h"

namespace {

constexpr int WindowDepth = 32;
constexpr int PassEndPauseMs = 5;
// A wait for the file's retry or flush never lasts longer than this (the longest retry).
constexpr long long LongestFileWaitMs = 1000;

bool isDown(int virtualKey) { return (keyState(virtualKey) & KeyDownBit) != 0; }

void pasteKey(AppState& s) {
    if (s.shiftAtPoll || dictatedTextWaiting()) pasteText(s);
}

// The two-byte tests. Their order is part of what they do: every row whose code matches acts,
// not only the first, and each row compares the key's second byte as the rows above it left it.
// caretLeft and caretRight, where the caret wraps off the line, turn the key into Up or Down, so
// the Up and Down rows below them move it to the line above or below in the same pass; moving
// a row changes what a key does.
struct KeyTest {
    unsigned char code;
    void (*act)(AppState&);
};
constexpr KeyTest TwoByteTests[] = {
    {key::F1, showHelpPage},
    {key::F2, switchToOrdinary},
    {key::F3, switchToOnTop},
    {key::F12, undoOne},
    {key::CtrlInsert, copyMarks},   // and Ctrl+C
    {key::Insert, pasteKey},        // and Ctrl+V: pastes with Shift held
    {key::Home, toggleCounter},
    {key::PageUp, pageUp},
    {key::PageDown, pageDown},
    {key::CtrlLeft, caretLeft},
    {key::CtrlRight, caretRight},
    {key::Left, caretLeft},
    {key::Right, caretRight},
    {key::Up, caretUp},             // and a left move that wrapped: Left comes before Up
    {key::Down, caretDown},         // and a right move that wrapped: Right comes before Down
};

void runTwoByteTests(AppState& s) {
    for (const KeyTest& test : TwoByteTests)
        if (static_cast<unsigned char>(s.key[1]) == test.code) test.act(s);
}

// The repeats of a held key that queued up while a key was handled are discarded, so a held key
// stops the moment it is let go; every fresh press stays queued for the passes that follow, in
// its order, so keys that another program types milliseconds apart are all typed.
void drainKeys() {
    bool discarded = false;
    do {
        discarded = discardRepeatedKeys();
        sleepMs(3);
    } while (discarded);
}

void handleKey(AppState& s) {
    s.prevCaretCol = s.caretCol;
    s.prevCaretRow = s.caretRow;
    s.shiftHeld = isDown(vk::Shift);
    s.ctrlHeld = isDown(vk::Control);
    if (s.key == KeyString(1, key::CtrlC)) s.key += char(key::CtrlInsert);
    if (s.key == KeyString(1, key::CtrlV)) s.key += char(key::Insert);
    if (s.key.size() == 2) runTwoByteTests(s);
    else typeKey(s);
    redrawPage(s);
    drawCaret(s);
    caretToCursor(s);
    collectMarks(s);
    drainKeys();
}

// The pass's input: the key, Shift right after it, the mouse buttons, of which the right one
// stands for a key.
void pollInput(AppState& s) {
    s.key = pollKey();
    sleepMs(3);
    s.shiftAtPoll = isDown(vk::Shift);
    int x, y, wheel, clip;
    readMouse(x, y, wheel, s.mouseButtons, clip);
    rightButtonToggle(s);
}

// The status row is drawn away from the page, so the text cursor is kept across it.
void saveCursor(AppState& s) {
    s.savedCursorCol = cursorCol();
    s.savedCursorRow = cursorRow();
}

void restoreCursor(const AppState& s) { locate(s.savedCursorRow, s.savedCursorCol); }

// An Esc or a middle button press that the note refused to end on is one press until it is
// let go; a second press this soon after the refusal ends the note all the same.
constexpr long long SecondExitMs = 3000;

// Esc and the middle button end the note only once the page on the screen is in the file or
// in a rescue; where neither folder took the rescue the note stays with its `!`, and a second
// press within SecondExitMs ends it, dropping the page knowingly. The session's end always
// ends it (closeNoteFile makes the last try).
bool endGranted(AppState& s) {
    if (sessionEnding()) return true;
    if (s.exitRefusedAtMs >= 0 && !s.exitKeyReleased) return false;
    if (s.exitRefusedAtMs >= 0 && clockMs() - s.exitRefusedAtMs <= SecondExitMs) return true;
    if (noteFileKeptForExit(s)) return true;
    s.exitRefusedAtMs = clockMs();
    s.exitKeyReleased = false;
    return false;
}

// Esc ends the loop only while it is held at the end of a pass (read once a pass: a tap since
// the last look reads as held once); a key that set another run state (a reopen, a copy that
// quits) ends it in any case.
bool loopGoesOn(AppState& s) {
    if (s.runState != RunState::Quit) return false;
    const bool escHeld = isKeyHeld(EscScanCode);
    if (!escHeld && s.mouseButtons != MouseMiddle) s.exitKeyReleased = true;
    return !escHeld || !endGranted(s);
}

// The end of a pass. A pass that did nothing waits for input: without limit when the file
// wants nothing, else until the file's retry or flush is due. A `!` that the status row shows
// wrongly after the file's work of this pass is drawn anew by the next pass at once.
void endPass(const AppState& s, bool didSomething) {
    const bool markStale = s.saveMarkShown != noteFileUnsaved(s);
    if (didSomething || markStale || s.mouseButtons > 0) return pauseForInput(PassEndPauseMs, false);
    const long long due = noteFileDueMs(s);
    if (due < 0) return pauseForInput(PassEndPauseMs, true);
    pauseForInput(int(std::clamp<long long>(due - clockMs(), 0, LongestFileWaitMs)), false);
}

}  // namespace

bool pollPass(AppState& s) {
    pollInput(s);
    const bool keyed = !s.key.empty();
    if (keyed) handleKey(s);
    saveCursor(s);
    drawStatusRow(s);
    if (middleButtonQuit(s) && endGranted(s)) return false;   // at once: this pass neither moves nor saves
    restoreCursor(s);
    const bool eventTaken = nextEvent(nullptr);   // dragStep takes it
    dragStep(s);
    tendNoteFile(s);
    savePageText(s);
    endPass(s, keyed || eventTaken);
    return loopGoesOn(s);
}

namespace {

// Opens the window with the flags, paints it as blank paper and shows the page last shown.
void openNoteWindow(AppState& s, int flags) {
    openWindow(WindowWidth, WindowHeight, WindowDepth, flags);
    setTextGrid(ScreenCols, ScreenRows);
    setColour(TextColour, PaperColour);
    for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
    showScreen();   // the paper, while the file is read and backed up
    readWindowPos(s.winX, s.winY);
    openNoteFile(s);
    showStartPage(s);
    restorePlace(s);
    drawCaret(s);
    caretToCursor(s);
    showScreen();   // the page, while what an earlier exit rescued is added
    addRescuedPages(s);
    s.dragging = false;
}

// The flags of the window that a loop ending with this run state reopens; 0 when it quits.
int reopenFlags(RunState runState) {
    if (runState == RunState::ReopenOrdinary) return MaskShaped;
    if (runState == RunState::ReopenOnTop) return MaskShaped | StayOnTop;
    return 0;
}

}  // namespace

// One note per data file: a second start leaves the file to the first and ends at once.
int runNote() {
    AppState s;
    s.file.path = noteFilePath();
    if (!claimNoteFile(s.file.path)) return 0;
    for (int flags = MaskShaped; flags != 0; flags = reopenFlags(s.runState)) {
        s.runState = RunState::Quit;
        openNoteWindow(s, flags);
        while (pollPass(s)) {
        }
        closeNoteFile(s);
    }
    return 0;
}
