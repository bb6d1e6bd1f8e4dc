// The note file: 24-byte records. Record 0 is the header (winX winY pageRecord); page k is
// records 15k - 14 to 15k, a cursor record (caretCol caretRow) and 14 lines of 24 bytes.
//
// Every operation works on the open file in s.file and on the cell screen; none reports a
// failure. A file opened for reading only loads and shows its pages and takes no write; a file
// that could not be opened reads as empty.
#pragma once

#include "app/app_state.h"
#include "records/backup.h"
#include "records/note_records.h"

// Before its first write in a process, openNoteFile copies the data file to "_vintu_.bak"
// beside it (see backupNoteFile); a reopening of the window within the process makes none.
void openNoteFile(AppState& s);
void readHeader(AppState& s);
void initNoteFile(AppState& s);
void loadPage(AppState& s);
void savePageText(AppState& s);
void saveHeader(AppState& s);
void saveCursorRecord(AppState& s);
void closeNoteFile(AppState& s);
void pageUp(AppState& s);
void pageDown(AppState& s);
void showHelpPage(AppState& s);
// True while the file has work that a later pass must do without any input: a write that
// failed and is tried again, or written bytes that still wait for their flush to the disk.
// The loop never waits for input while it is true.
bool noteFileWantsPass(const AppState& s);
