#include "app/note_file.h"

#include <algorithm>
#include <cerrno>

#include "app/screen_guard.h"
#include "app/status_row.h"
#include "records/page_reader.h"

namespace {

bool seekTo(NoteFile& f, long long offset) { return ::seekTo(f.handle, offset); }
long long fileSize(NoteFile& f) { return ::fileSize(f.handle); }
std::string readLine(NoteFile& f) { return readRecordLine(f.handle); }

void writeAt(NoteFile& f, long long offset, std::string_view bytes) {
    if (f.writable && seekTo(f, offset)) std::fwrite(bytes.data(), 1, bytes.size(), f.handle);
}

// The offset of a page's first line: the record after its cursor record.
long long linesOffset(int pageRecord) { return recordOffset(pageRecord) + RecordSize; }

// What the file holds of the page's text, so that a save can tell whether it has anything to
// write; not known when the file holds less than the whole text.
void noteTextOnFile(NoteFile& f, int pageRecord, const std::string& text, bool whole) {
    f.textOnFileRecord = whole ? pageRecord : 0;
    if (whole) std::copy(text.begin(), text.end(), f.textOnFile.begin());
}

PageText pageTextOnScreen() {
    PageText text;
    auto to = text.begin();
    for (int row = PageFirstRow; row <= PageLastRow; ++row)
        for (int col = PageFirstCol; col <= PageLastCol; ++col)
            *to++ = static_cast<char>(cellChar(col, row));
    return text;
}

}  // namespace

// Reading and writing keeps what the file holds; a file is created only when there is none,
// and one that cannot be opened for writing is opened for reading only, never emptied. The
// first opening in a process keeps the file as it was in the backup before anything is written.
void openNoteFile(AppState& s) {
    NoteFile& f = s.file;
    const std::string& path = f.path;
    if (!f.backedUp) backupNoteFile(path, BackupKind::AtStart);
    f.backedUp = true;
    f.writable = (f.handle = openFile(path, "r+b")) != nullptr;
    if (!f.handle) f.handle = openFile(path, "rb");
    if (!f.handle && errno == ENOENT)
        f.writable = (f.handle = openFile(path, "w+b")) != nullptr;
    if (f.handle) std::setvbuf(f.handle, f.buffer, _IOFBF, sizeof f.buffer);
}

// A header is missing only when the file holds no complete first record; a damaged one is
// read as far as it reads, and a page it names that the file does not hold becomes page 1.
void readHeader(AppState& s) {
    const long long size = fileSize(s.file);
    if (size < RecordSize) return initNoteFile(s);
    seekTo(s.file, 0);
    std::vector<int> n = recordNumbers(readLine(s.file), 3);
    s.winX = n[0];
    s.winY = n[1];
    s.pageRecord = heldPage(n[2], size) ? n[2] : 1;
    loadPage(s);
}

// Set up in place: bytes beyond those written keep their values.
void initNoteFile(AppState& s) {
    s.pageRecord = 1;
    writeAt(s.file, 0, recordBytes({s.winX, s.winY, 1}) + recordBytes({s.caretCol, s.caretRow}));
    printHelpPage(s);
}

// A byte a cell cannot hold shows as a blank in its own cell, so that the rest of the page
// stays in place; the next save writes the blank.
void loadPage(AppState& s) {
    // A cursor record read outside the page (a note ended from outside before its first
    // close keeps the start's 0 0) would have every key typed off the page and never saved.
    const PageRead page = readPageAt(s.file.handle, s.pageRecord);
    s.caretCol = page.caretCol;
    s.caretRow = page.caretRow;
    const std::string cells = cellsOfLines(page.lines);
    locate(PageFirstRow, 0);
    for (int line = 0; line < PageLines; ++line) {
        locate(0, PageFirstCol);
        for (int i = 0; i < PageLineLength; ++i)
            printWithinScreen(std::string(1, cells[std::size_t(line * PageLineLength + i)]));
        printWithinScreen(RecordEnd);
    }
    noteTextOnFile(s.file, s.pageRecord, page.lines, page.whole());
}

// Writes only a text the file does not hold already, and hands it to the system at once, so
// that an idle note costs the system nothing and a kill loses at most the pass in flight.
void savePageText(AppState& s) {
    NoteFile& f = s.file;
    if (!f.writable) return;
    const PageText text = pageTextOnScreen();
    if (f.textOnFileRecord == s.pageRecord && f.textOnFile == text) return;
    f.textOnFileRecord = 0;
    if (!seekTo(f, linesOffset(s.pageRecord))) return;
    if (std::fwrite(text.data(), 1, text.size(), f.handle) != text.size()) return;
    if (std::fflush(f.handle) != 0) return;
    f.textOnFileRecord = s.pageRecord;
    f.textOnFile = text;
}

void saveHeader(AppState& s) { writeAt(s.file, 0, recordBytes({s.winX, s.winY, s.pageRecord})); }

void saveCursorRecord(AppState& s) {
    writeAt(s.file, recordOffset(s.pageRecord), recordBytes({s.caretCol, s.caretRow}));
}

void closeNoteFile(AppState& s) {
    saveHeader(s);
    saveCursorRecord(s);
    if (s.file.handle) std::fclose(s.file.handle);
    s.file.handle = nullptr;
    s.file.writable = false;
}

void pageUp(AppState& s) {
    saveCursorRecord(s);
    s.pageRecord = std::max(1, s.pageRecord - RecordsPerPage);
    loadPage(s);
}

// A page past the end of the file is added: caret 3, 2 and 14 blank lines. Only there: a
// damaged cursor record that reads as an empty line still has its page's text behind it.
void pageDown(AppState& s) {
    saveCursorRecord(s);
    if (s.pageRecord <= LastReachableRecord - RecordsPerPage) s.pageRecord += RecordsPerPage;
    if (fileSize(s.file) <= recordOffset(s.pageRecord)) {
        s.caretCol = PageFirstCol;
        s.caretRow = PageFirstRow;
        std::string blanks(PageLines * PageLineLength, ' ');
        writeAt(s.file, recordOffset(s.pageRecord), recordBytes({s.caretCol, s.caretRow}) + blanks);
    }
    loadPage(s);
}

void showHelpPage(AppState& s) {
    s.pageRecord = 1;
    printHelpPage(s);
}

bool noteFileWantsPass(const AppState&) { return false; }
