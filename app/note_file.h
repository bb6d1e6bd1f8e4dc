// The note's operations on its data file: 24-byte records. Record 0 is the header (winX winY
// pageRecord); page k is records 15k - 14 to 15k, a cursor record (caretCol caretRow) and 14
// lines of 24 bytes.
//
// These operations join the page store (app/page_store.h), which owns every write, retry and
// flush, to the cell screen, where the page on show lives; none reports a failure. A file
// opened for reading only loads and shows its pages and takes no write; a file that could not
// be opened reads as empty.
#pragma once

#include "app/app_state.h"
#include "records/backup.h"
#include "records/note_records.h"

// Before its first write in a process, openNoteFile copies the data file to "_vintu_.bak"
// beside it (see backupNoteFile); a reopening of the window within the process makes none. A
// rescue file that an earlier run left is added to the file as new last pages.
void openNoteFile(AppState& s);
// The header into winX, winY and pageRecord; false when the file holds none.
bool readHeader(AppState& s);
// The page the header names, or a new file set up with the help page.
void showStartPage(AppState& s);
// Where the start could not add the file's rescues (the file takes no write, or could not be
// opened), the newest rescued page as a page past the file's end, unsaved: the `!`.
void showRescuedPage(AppState& s);
void initNoteFile(AppState& s);
void loadPage(AppState& s);
// The page on the screen into the file where it is not there yet (or a retry of it pending).
void savePageText(AppState& s);
// What the file wants without any input: a file missing at the start opened once it can be,
// pending pages tried again, written bytes flushed, each when due.
void tendNoteFile(AppState& s);
void saveHeader(AppState& s);
void saveCursorRecord(AppState& s);
// The header and cursor record written and flushed; a page still unsaved is tried for up to a
// second, then kept in a rescue file; the file closed.
void closeNoteFile(AppState& s);
// Before an exit that the user asked for: where the `!` shows, the header and cursor record
// written and the unsaved page tried and then rescued, as closeNoteFile does. False when a
// page is left that neither the file nor a rescue holds; the file stays open.
bool noteFileKeptForExit(AppState& s);
void pageUp(AppState& s);
void pageDown(AppState& s);
void showHelpPage(AppState& s);
// The page on the screen, or one left, is not in the file as shown: the `!`.
bool noteFileUnsaved(const AppState& s);
// The clock time at which the file next wants a pass of its own; -1 when it wants none, so
// that the loop may wait for input.
long long noteFileDueMs(const AppState& s);
