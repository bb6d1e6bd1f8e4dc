// The note file's records, read and written by the note and by vintu-notes alike: one reader
// and writer of the 24-byte records, on the C runtime's files only.
//
// Record 0 is the header (winX winY pageRecord); page k is records 15k - 14 to 15k, a cursor
// record (caretCol caretRow) and 14 line records of 24 bytes, one byte per cell in code page
// 437. A header or cursor record is 22 characters of numbers and blanks, then CR LF.
#pragma once

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_services.h"   // the files the records are read from

constexpr int RecordSize = 24;
constexpr int RecordsPerPage = 15;
constexpr int RecordTextLength = 22;   // the numbers and their blanks; CR LF follow
constexpr int LinesPerPage = RecordsPerPage - 1;
constexpr int LineLength = RecordSize;   // a line record: one byte a cell, no line end
constexpr int PageBytes = RecordsPerPage * RecordSize;

// Where the note shows a page's lines: columns 3 to 26 of rows 2 to 15 of its 28 x 16 screen.
// A cursor record's caret belongs there; the note reads any other as column 3 of row 2.
constexpr int PageFirstCol = 3;
constexpr int PageLastCol = PageFirstCol + LineLength - 1;
constexpr int PageFirstRow = 2;
constexpr int PageLastRow = PageFirstRow + LinesPerPage - 1;
constexpr bool onPage(int col, int row) {
    return col >= PageFirstCol && col <= PageLastCol && row >= PageFirstRow && row <= PageLastRow;
}

// Page Down stops at this page record, so that every record number of a page is an int.
constexpr long long LastReachableRecord = INT_MAX - RecordsPerPage;
constexpr char RecordEnd[] = "\r\n";

// The folder of the data file, for the note and vintu-notes alike: the value of "appdata" (on
// Windows, where names of the environment have no case, read as Unicode and given as UTF-8;
// elsewhere appdata, else APPDATA, so that the tests' own appdata wins); "" when it is not set.
std::string noteDataFolder();
// noteDataFolder followed by "\_vintu_.dat", joined as they stand (the file is opened by its
// Unicode name); off Windows the backslashes become slashes, so that the file lies in that
// folder.
std::string noteFilePath();
// The folder that holds the data file, with its separator ("" for a bare name).
std::string folderOfDataFile(const std::string& dataPath);
// The rescue file (RescueFileName) beside the data file.
std::string rescuePathOf(const std::string& dataPath);
// The backup's path: the data file's folder with "_vintu_.bak".
std::string backupPathOf(const std::string& dataPath);
// Where an import keeps the file it replaces: "NAME.import.bak" beside it, NAME the data
// file's name without its extension ("x/_vintu_.dat" gives "x/_vintu_.import.bak").
std::string importBackupPathOf(const std::string& dataPath);

// The 22 characters of a header or cursor record: the numbers, blank-separated, then blanks.
// Numbers too long for 21 characters give a longer text.
std::string recordText(std::initializer_list<int> numbers);
// The record text followed by its line end.
std::string recordBytes(std::initializer_list<int> numbers);
// The first `count` numbers of a record's line (without its line end), as a record is read.
std::vector<int> recordNumbers(std::string_view line, int count);

long long recordOffset(long long record);
// The record number of page k's cursor record: 15k - 14.
long long pageRecordOf(long long page);
// The page whose cursor record is `pageRecord` (from 1): the inverse of pageRecordOf.
constexpr long long pageOfRecord(long long pageRecord) { return (pageRecord - 1) / RecordsPerPage + 1; }
// A header's page that a file of `size` bytes holds: one more than a multiple of 15, its
// cursor record inside the file.
bool pageOnFile(int pageRecord, long long size);
// How many pages a file of `size` bytes shows: every page whose cursor record starts in it.
long long pagesIn(long long size);

// A record's line: its bytes up to its LF, without the LF and a CR before it, and at most its
// 24 bytes (the one reading of a record's line end).
std::string_view recordLineOf(std::string_view record);

// The 360 bytes of a page: its cursor record, then its lines (336 bytes).
std::string pageRecords(int caretCol, int caretRow, std::string_view lines);
