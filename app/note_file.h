// The note file: 24-byte records. Record 0 is the header (winX winY pageRecord); page k is
// records 15k - 14 to 15k, a cursor record (caretCol caretRow) and 14 lines of 24 bytes.
#pragma once

#include <string>

#include "app/app_state.h"

constexpr int RecordSize = 24;
constexpr int RecordsPerPage = 15;

// The value of "appdata" followed by "\_vintu_.dat", joined as they stand.
std::string noteFilePath();
// The 22 characters of a header or cursor record: the numbers, blank-separated, then blanks.
std::string recordText(const int* numbers, int count);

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
