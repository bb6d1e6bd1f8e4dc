#include "app/main_loop.h"

#include <string>

#include "app/note_file.h"
#include "app/placement.h"
#include "app/selection.h"
#include "app/status_row.h"
#include "app/typing.h"
#include "display/window.h"

namespace {

constexpr int WindowDepth = 32;
constexpr int ShiftKey = 16, CtrlKey = 17;   // virtual keys
constexpr int EscScanCode = 1;
constexpr int KeyDown = 0x8000;
constexpr char CtrlC = 3, CtrlV = 22;
constexpr char CtrlInsertCode = char(146), InsertCode = 'R';

int held(int virtualKey) { return (keyState(virtualKey) & KeyDown) ? 1 : 0; }

void pasteKey(AppState& s) {
    if (s.shiftAtPoll) pasteText(s);
}

// The two-byte tests, in their order. Each compares the key's second byte as the tests before
// it left it, and every test that matches acts.
struct KeyTest {
    unsigned char code;
    void (*act)(AppState&);
};
constexpr KeyTest TwoByteTests[] = {
    {59, showHelpPage},       // F1
    {60, switchToOrdinary},   // F2
    {61, switchToOnTop},      // F3
    {134, undoOne},           // F12
    {146, copyMarks},         // Ctrl+Insert, Ctrl+C
    {82, pasteKey},           // Insert, Ctrl+V: pastes with Shift held
    {71, toggleCounter},      // Home
    {73, pageUp},             // Page Up
    {81, pageDown},           // Page Down
    {115, caretLeft},         // Ctrl+Left
    {116, caretRight},        // Ctrl+Right
    {75, caretLeft},          // Left
    {77, caretRight},         // Right
    {72, caretUp},            // Up, and a left move that wrapped
    {80, caretDown},          // Down, and a right move that wrapped
};

void runTwoByteTests(AppState& s) {
    for (const KeyTest& test : TwoByteTests)
        if (static_cast<unsigned char>(s.key[1]) == test.code) test.act(s);
}

// Keys that queued up while a key was handled are discarded, auto-repeat included.
void drainKeys() {
    KeyString key;
    do {
        key = pollKey();
        sleepMs(3);
    } while (!key.empty());
}

void handleKey(AppState& s) {
    s.prevCaretCol = s.caretCol;
    s.prevCaretRow = s.caretRow;
    s.shiftHeld = held(ShiftKey);
    s.ctrlHeld = held(CtrlKey);
    if (s.key == KeyString(1, CtrlC)) s.key += CtrlInsertCode;
    if (s.key == KeyString(1, CtrlV)) s.key += InsertCode;
    if (s.key.size() == 2) runTwoByteTests(s);
    else typeKey(s);
    redrawPage(s);
    drawCaret(s);
    collectMarks(s);
    drainKeys();
}

// One pass of the poll loop; false when the loop ends.
bool pollPass(AppState& s) {
    s.key = pollKey();
    sleepMs(3);
    s.shiftAtPoll = keyState(ShiftKey) & KeyDown;
    int x, y, wheel, clip;
    readMouse(x, y, wheel, s.mouseButtons, clip);
    rightButtonToggle(s);
    if (!s.key.empty()) handleKey(s);
    s.savedCursorCol = cursorCol();
    s.savedCursorRow = cursorRow();
    drawStatusRow(s);
    if (middleButtonQuit(s)) return false;
    locate(s.savedCursorRow, s.savedCursorCol);
    dragStep(s);
    savePageText(s);
    sleepMs(5);
    return s.RunState == RunQuit && !isKeyHeld(EscScanCode);
}

// Opens the window with the flags, paints it as blank paper and shows the page last shown.
void openNoteWindow(AppState& s, int flags) {
    openWindow(WindowWidth, WindowHeight, WindowDepth, 0, flags, 0);
    setTextGrid(ScreenCols, ScreenRows);
    setColour(TextColour, PaperColour);
    for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
    readWindowPos(s.winX, s.winY);
    openNoteFile(s);
    readHeader(s);
    restorePlace(s);
    drawCaret(s);
    s.dragging = false;
}

// The flags of the window that a loop ending with this RunState reopens; 0 when it quits.
int reopenFlags(int runState) {
    if (runState == RunReopenOrdinary) return MaskShaped;
    if (runState == RunReopenOnTop) return MaskShaped | StayOnTop;
    return 0;
}

}  // namespace

// One note per data file: a second start leaves the file to the first and ends at once.
int runNote() {
    if (!claimNoteFile(noteFilePath())) return 0;
    AppState s;
    for (int flags = MaskShaped; flags != 0; flags = reopenFlags(s.RunState)) {
        s.RunState = RunQuit;
        openNoteWindow(s, flags);
        while (pollPass(s)) {
        }
        closeNoteFile(s);
    }
    return 0;
}
