// The note file: 24-byte records. Record 0 is the header (winX winY pageRecord); page k is
// records 15k - 14 to 15k, a cursor record (caretCol caretRow) and 14 lines of 24 bytes.
//
// Every operation works on the open file in s.file and on the cell screen; none reports a
// failure. A file opened for reading only loads and shows its pages and takes no write; a file
// that could not be opened reads as empty.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"

constexpr int RecordSize = 24;
constexpr int RecordsPerPage = 15;
constexpr int RecordTextLength = 22;   // the numbers and their blanks; CR LF follow

// The value of "appdata" followed by "\_vintu_.dat", joined as they stand. On Windows it is
// read as Unicode and given as UTF-8 (the file is opened by its Unicode name); off Windows the
// backslashes become slashes, so that the file lies in that folder.
std::string noteFilePath();
// The 22 characters of a header or cursor record: the numbers, blank-separated, then blanks.
// Numbers too long for 21 characters give a longer text.
std::string recordText(std::initializer_list<int> numbers);
// The first `count` numbers of a record's line (without its line end), as a record is read.
std::vector<int> recordNumbers(std::string_view line, int count);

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
