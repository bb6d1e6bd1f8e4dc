// How the records of a page and the header read, damaged or not: the one reading by which the
// note shows a page and vintu-notes checks and repairs a file, so that a repaired copy holds
// exactly the pages the note shows and would save.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "records/note_facts.h"
#include "records/note_records.h"

// The bytes a cell can never hold: cellCannotHold (records/note_facts.h).

// A page as the file holds it and as the note takes it.
struct PageRead {
    std::string_view cursorBytes;   // the cursor record's bytes in the file (at most 24)
    int readCol = 0, readRow = 0;   // its numbers, as a record is read
    int caretCol = PageFirstCol;    // the caret the note takes: those numbers on the page,
    int caretRow = PageFirstRow;    // else column 3 of row 2
    std::string lines;              // the 336 bytes of its lines as on file; 0 past the end
    int bytesOnFile = 0;            // how many of the page's 360 bytes the file holds
    bool whole() const { return bytesOnFile == PageBytes; }
};

// A page from its bytes in the file: at most 360, fewer where the file ends. `cursorBytes`
// points into `bytes`.
PageRead pageFromBytes(std::string_view bytes);
// The page at `pageRecord` of an open file (a missing file holds nothing of it).
PageRead readPageAt(std::FILE* f, long long pageRecord);
// The cells the note shows for a page's lines: a blank for each byte a cell cannot hold.
std::string cellsOfLines(std::string_view lines);
// The 360 bytes the note saves for a page it has shown: its caret's record and its cells.
std::string savedPage(const PageRead& page);

struct HeaderRead {
    std::string bytes;                    // the header's bytes in the file (at most 24)
    int winX = 0, winY = 0, pageRecord = 0;   // as read
    bool pageOnFile = false;              // the file holds the page that pageRecord names
    int shownRecord = 1;                  // the page the note shows: pageRecord where on file, else 1
};
HeaderRead readHeaderRecord(std::FILE* f, long long size);
// The header from the first bytes of a file of `size` bytes (at most 24 of them are read).
HeaderRead headerFromBytes(std::string_view bytes, long long size);
// The 24 bytes the note writes for a header it has read. A place whose numbers do not fit the
// record lies on no monitor, so the note opens at (openX, openY) and writes that place.
std::string savedHeader(const HeaderRead& header, int openX, int openY);

// A file's pages in order, read in large pieces, so that a walk over every page costs the same
// memory for a file of any size.
class PageStream {
public:
    PageStream(std::FILE* f, long long size);
    // The next page's bytes (fewer than 360 for a last page the file cuts short); false after
    // the last page or when a read fails.
    bool next(std::string_view& page);
    bool failed() const { return failed_; }

private:
    std::FILE* f_;
    long long left_;                 // bytes of pages not yet handed out
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0;   // the part of the buffer not yet handed out
    bool failed_ = false;
};
