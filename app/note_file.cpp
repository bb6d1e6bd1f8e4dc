#include "app/note_file.h"

#include <algorithm>
#include <cerrno>

#include "app/screen_guard.h"
#include "app/status_row.h"
#include "app/typing.h"
#include "display/window.h"
#include "records/file_identity.h"
#include "records/page_reader.h"

namespace {

// An existing file that another program holds at the start is tried this long before the
// note goes on without it.
constexpr long long MissingFileWaitMs = 2000;
constexpr int MissingFileRetryMs = 20;
// Written bytes go to the disk once no write came for this long, and at least this often
// while writes keep coming.
constexpr long long FlushAfterQuietMs = 200;
constexpr long long FlushAtLeastEveryMs = 1000;

bool seekTo(NoteFile& f, long long offset) { return ::seekTo(f.handle, offset); }
long long fileSize(NoteFile& f) { return ::fileSize(f.handle); }
std::string readLine(NoteFile& f) { return readRecordLine(f.handle); }

// The offset of a page's first line: the record after its cursor record.
long long linesOffset(int pageRecord) { return recordOffset(pageRecord) + RecordSize; }

// For reading and writing with what the file holds kept; a file is created only when there is
// none, never over one that cannot be opened.
std::FILE* openForWriting(const std::string& path) {
    std::FILE* handle = openFile(path, "r+b");
    if (!handle && errno == ENOENT) handle = openFile(path, "w+b");
    return handle;
}

void useHandle(NoteFile& f, std::FILE* handle, bool writable) {
    f.handle = handle;
    f.writable = handle && writable;
    if (handle) std::setvbuf(handle, f.buffer, _IOFBF, sizeof f.buffer);
}

// One that cannot be opened for writing is opened for reading only, never emptied. False when
// an existing file could not be opened at all.
bool openAtPath(NoteFile& f) {
    std::FILE* handle = openForWriting(f.path);
    const bool writable = handle != nullptr;
    if (!handle) handle = openFile(f.path, "rb");
    const bool missing = !handle && errno == ENOENT;
    useHandle(f, handle, writable);
    return handle || missing;
}

void closeHandle(NoteFile& f) {
    if (f.handle) std::fclose(f.handle);
    f.handle = nullptr;
    f.writable = false;
}

// A write goes to the file at the path, open for writing, with no stdio state left of a
// write that failed: the handle is opened anew when the path names another file (renamed
// over it), after a failure, and while the file was open for reading only. Until that
// succeeds the handle held stays, so that pages still load.
bool readyToWrite(NoteFile& f) {
    // A start that found the file's lock held writes nothing until it holds the lock itself.
    if (f.missedAtStart || !noteClaimHeld()) return false;
    if (f.handle && f.writable && !f.reopen && sameFileAt(f.handle, f.path)) return true;
    std::FILE* fresh = openForWriting(f.path);
    if (!fresh) return false;
    closeHandle(f);
    useHandle(f, fresh, true);
    f.reopen = false;
    return true;
}

void noteWrite(NoteFile& f) {
    f.lastWriteMs = clockMs();
    if (f.firstUnflushedMs < 0) f.firstUnflushedMs = f.lastWriteMs;
}

// The bytes in the system's hands at once; a failure leaves the handle to be opened anew.
bool writeWhole(NoteFile& f, long long offset, std::string_view bytes) {
    const bool done = seekTo(f, offset) &&
                      std::fwrite(bytes.data(), 1, bytes.size(), f.handle) == bytes.size() &&
                      std::fflush(f.handle) == 0;
    if (done) noteWrite(f);
    else f.reopen = true;
    return done;
}

bool writeAt(NoteFile& f, long long offset, std::string_view bytes) {
    return readyToWrite(f) && writeWhole(f, offset, bytes);
}

// What the file holds of the page's text, so that a save can tell whether it has anything to
// write; not known when the file holds less than the whole text.
void noteTextOnFile(NoteFile& f, int pageRecord, const std::string& text, bool whole) {
    f.textOnFileRecord = whole ? pageRecord : 0;
    if (whole) std::copy(text.begin(), text.end(), f.textOnFile.begin());
}

// Every byte is a print of its own, so that a lone 255 shows as such.
void printPage(const std::string& text) {
    locate(PageFirstRow, 0);
    for (int line = 0; line < PageLines; ++line) {
        locate(0, PageFirstCol);
        for (int i = 0; i < PageLineLength; ++i)
            printWithinScreen(std::string(1, text[std::size_t(line * PageLineLength + i)]));
        printWithinScreen(RecordEnd);
    }
}

// The page's text as the file holds it now, not as the runtime's read buffer kept it: another
// program may have written it since.
std::string freshPageText(NoteFile& f, int pageRecord, bool& whole) {
    if (f.handle) std::fflush(f.handle);
    return readPageText(f.handle, pageRecord, &whole);
}

PageText pageTextOnScreen() {
    PageText text;
    auto to = text.begin();
    for (int row = PageFirstRow; row <= PageLastRow; ++row)
        for (int col = PageFirstCol; col <= PageLastCol; ++col)
            *to++ = static_cast<char>(cellChar(col, row));
    return text;
}

// Adds a page at the end of the file, where Page Down from the last page would add one, with
// the caret at the start of its first line. False when the file cannot take it or the page
// would lie past the last one the note reaches.
bool appendPage(NoteFile& f, std::string_view text) {
    if (!readyToWrite(f)) return false;
    const long long record = pageRecordOf(std::max(1LL, pagesIn(fileSize(f))) + 1);
    if (record > LastReachableRecord) return false;
    return writeWhole(f, recordOffset(record), pageRecords(PageFirstCol, PageFirstRow, text));
}

// The file's bytes are the note's own when each is what the note last read or wrote there,
// or what a write that failed part way may have left.
bool ownBytes(const NoteFile& f, const std::string& onFile) {
    for (std::size_t i = 0; i < onFile.size(); ++i) {
        const bool known = onFile[i] == f.textOnFile[i];
        if (!known && !(f.mustRewrite && onFile[i] == f.attempted[i])) return false;
    }
    return true;
}

// Another program's text on the page (a sync client, an editor, an import) is kept as a new
// last page before the note writes its own over it. A file cut short is written as ever.
bool keepOthersChange(AppState& s) {
    NoteFile& f = s.file;
    if (f.textOnFileRecord != s.pageRecord) return true;
    bool whole = false;
    const std::string onFile = freshPageText(f, s.pageRecord, whole);
    return !whole || ownBytes(f, onFile) || appendPage(f, onFile);
}

// A page that lies past the end of the file gets its cursor record with its lines.
bool writePage(AppState& s, const PageText& text) {
    NoteFile& f = s.file;
    if (!readyToWrite(f) || !keepOthersChange(s)) return false;
    const std::string_view lines(text.data(), text.size());
    if (fileSize(f) < linesOffset(s.pageRecord))
        return writeWhole(f, recordOffset(s.pageRecord), pageRecords(s.caretCol, s.caretRow, lines));
    return writeWhole(f, linesOffset(s.pageRecord), lines);
}

void flushNow(NoteFile& f) {
    f.firstUnflushedMs = -1;
    if (flushToDisk(f.handle)) return;
    f.mustRewrite = f.unsaved = true;
    f.attempted = f.textOnFile;
}

void flushWhenDue(NoteFile& f) {
    if (f.firstUnflushedMs < 0) return;
    const long long now = clockMs();
    if (now - f.lastWriteMs >= FlushAfterQuietMs || now - f.firstUnflushedMs >= FlushAtLeastEveryMs)
        flushNow(f);
}

// A file that could not be opened at the start and now can: the note shows what it holds, as
// at a start, unless the page on the screen was changed meanwhile, which then goes into the
// file as a new last page. The help is never written into it.
void adoptLateFile(AppState& s) {
    NoteFile& f = s.file;
    if (!openAtPath(f) || !f.handle) return;
    f.missedAtStart = false;
    if (pageTextOnScreen() == f.shownAtStart) {
        const int x = s.winX, y = s.winY;
        readHeader(s);
        s.winX = x, s.winY = y;
        drawCaret(s);
        return;
    }
    s.pageRecord = int(std::min<long long>(LastReachableRecord, pageRecordOf(pagesIn(fileSize(f)) + 1)));
    f.textOnFileRecord = 0;
}

}  // namespace

// The first opening in a process keeps the file as it was in the backup before anything is
// written. An existing file that another program holds is tried again for a while; the note
// never creates one over it.
void openNoteFile(AppState& s) {
    NoteFile& f = s.file;
    if (!f.backedUp) backupNoteFile(f.path, BackupKind::AtStart);
    f.backedUp = true;
    f.unsaved = f.mustRewrite = f.reopen = false;
    f.firstUnflushedMs = -1;
    bool found = openAtPath(f);
    for (const long long start = clockMs(); !found && clockMs() - start < MissingFileWaitMs;) {
        sleepMs(MissingFileRetryMs);
        found = openAtPath(f);
    }
    f.missedAtStart = f.unsaved = !found;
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
    s.file.shownAtStart = pageTextOnScreen();
}

// A byte a cell cannot hold shows as a blank in its own cell, so that the rest of the page
// stays in place; the next save writes the blank.
void loadPage(AppState& s) {
    // A cursor record read outside the page (a note ended from outside before its first
    // close keeps the start's 0 0) would have every key typed off the page and never saved.
    const PageRead page = readPageAt(s.file.handle, s.pageRecord);
    s.caretCol = page.caretCol;
    s.caretRow = page.caretRow;
    printPage(cellsOfLines(page.lines));
    noteTextOnFile(s.file, s.pageRecord, page.lines, page.whole());
}

// Writes only a text the file does not hold already, and hands it to the system at once, so
// that an idle note costs the system nothing and a kill loses at most the pass in flight. A
// write that failed is tried again in every pass while the page differs; written bytes go to
// the disk once the writes pause, and at least once a second.
void savePageText(AppState& s) {
    NoteFile& f = s.file;
    if (f.missedAtStart) adoptLateFile(s);
    if (f.missedAtStart) return;
    const PageText text = pageTextOnScreen();
    const bool held = f.textOnFileRecord == s.pageRecord && f.textOnFile == text && !f.mustRewrite;
    if (!held && writePage(s, text)) {
        f.textOnFileRecord = s.pageRecord;
        f.textOnFile = text;
        f.mustRewrite = false;
    } else if (!held) {
        f.mustRewrite = true;
        f.attempted = text;
    }
    f.unsaved = f.mustRewrite || !noteClaimHeld();   // `!` while another holds the file's lock
    flushWhenDue(f);
}

void saveHeader(AppState& s) { writeAt(s.file, 0, recordBytes({s.winX, s.winY, s.pageRecord})); }

void saveCursorRecord(AppState& s) {
    writeAt(s.file, recordOffset(s.pageRecord), recordBytes({s.caretCol, s.caretRow}));
}

// What the pass wrote and the two records are on the disk before the file is closed.
void closeNoteFile(AppState& s) {
    saveHeader(s);
    saveCursorRecord(s);
    if (s.file.firstUnflushedMs >= 0) flushNow(s.file);
    closeHandle(s.file);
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
    if (fileSize(s.file) > recordOffset(s.pageRecord)) return loadPage(s);
    const std::string blanks(PageLines * PageLineLength, ' ');
    if (writeAt(s.file, recordOffset(s.pageRecord), pageRecords(PageFirstCol, PageFirstRow, blanks)))
        return loadPage(s);
    // The file could not take the page: it shows blank, and the pass's save tries again.
    s.caretCol = PageFirstCol;
    s.caretRow = PageFirstRow;
    printPage(blanks);
    s.file.textOnFileRecord = 0;
}

// Page 1's text is kept as a new last page before the help takes its place, unless it is the
// help already or blank: byte 32 wherever the file holds it (a byte past the file's end holds
// nothing to keep). F1 does nothing when that page cannot be written.
void showHelpPage(AppState& s) {
    bool whole = false;
    const std::string page1 = freshPageText(s.file, 1, whole);
    const long long held = std::clamp<long long>(fileSize(s.file) - linesOffset(1), 0, page1.size());
    const bool blank = std::all_of(page1.begin(), page1.begin() + held, [](char c) { return c == ' '; });
    if (!blank && page1 != helpPageText() && !appendPage(s.file, page1)) return;
    s.pageRecord = 1;
    printHelpPage(s);
}

bool noteFileWantsPass(const AppState& s) {
    return s.file.unsaved || s.file.missedAtStart || s.file.firstUnflushedMs >= 0;
}
