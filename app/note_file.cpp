#include "app/note_file.h"

#include <algorithm>

#include "app/help_page.h"
#include "app/rescue.h"
#include "app/screen_guard.h"
#include "app/typing.h"
#include "display/window.h"
#include "os/file_services.h"
#include "os/file_services.h"

namespace {

// An existing file that another program holds at the start is tried this long before the
// note goes on without it.
constexpr long long MissingFileWaitMs = 2000;
constexpr int MissingFileRetryMs = 20;
// An exit with a page unsaved tries it again this long before the page goes to a rescue file.
constexpr long long ExitRetryMs = 1000;
constexpr int ExitRetryPauseMs = 50;
// How long a note that another process's lock keeps from writing waits to ask for it again.
constexpr long long ClaimAskAgainMs = 1000;

// The store over the file at the path, closed until openNoteFile opens it: a note whose file
// was never opened writes nothing.
PageStore& store(AppState& s) {
    NoteFile& f = s.file;
    if (!f.store) {
        f.data = makeDataFile(f.path);
        f.store = std::make_unique<PageStore>(*f.data);
        // A start that found the file's lock held writes nothing until it holds the lock itself.
        f.store->writeOnlyWhile(noteClaimHeld);
    }
    return *f.store;
}

// Every byte is a print of its own, so that a lone 255 shows as such.
void printPage(std::string_view text) {
    locate(PageFirstRow, 0);
    for (int line = 0; line < PageLines; ++line) {
        locate(0, PageFirstCol);
        for (int i = 0; i < PageLineLength; ++i)
            printWithinScreen(std::string(1, text[std::size_t(line * PageLineLength + i)]));
        printWithinScreen(RecordEnd);
    }
}

PageText pageTextOnScreen() {
    PageText text;
    auto to = text.begin();
    for (int row = PageFirstRow; row <= PageLastRow; ++row)
        for (int col = PageFirstCol; col <= PageLastCol; ++col)
            *to++ = static_cast<char>(cellChar(col, row));
    return text;
}

StoredPage shownPage(const AppState& s) { return {s.pageRecord, s.caretCol, s.caretRow, pageTextOnScreen()}; }

// A pending page that went in elsewhere than its number said (at the file's end, which moved):
// the screen's page follows it.
void followShownPage(AppState& s) { s.pageRecord = store(s).takeMove(s.pageRecord); }

// The page on the screen is compared with the file's before anything else is written or the
// page is left: another program may have changed or removed it since the last write.
void checkShownPage(AppState& s) {
    store(s).savePage(shownPage(s), clockMs(), true);
    followShownPage(s);
}

// A place whose numbers do not fit the record is not saved: the last place that fitted is
// written with the page; the page number always is.
std::string headerBytes(AppState& s) {
    std::string text = recordText({s.winX, s.winY, s.pageRecord});
    if (text.size() <= RecordTextLength) {
        s.file.placeX = s.winX;
        s.file.placeY = s.winY;
    } else {
        text = recordText({s.file.placeX, s.file.placeY, s.pageRecord});
    }
    if (text.size() > RecordTextLength) text = recordText({0, 0, s.pageRecord});
    return text + RecordEnd;
}

// A file that could not be opened at the start and now can: what was typed meanwhile goes in
// as new last pages, and a page on the screen that was changed stays on the screen where it
// went; otherwise the note shows what the file holds, as at a start. The help is never
// written into it.
void adoptLateFile(AppState& s) {
    const long long now = clockMs();
    store(s).savePage(shownPage(s), now, false);   // pending while it differs from the start's
    if (!store(s).tryLateOpen(now)) return;
    followShownPage(s);
    const bool shownPending = store(s).pendingPages().count(s.pageRecord) != 0;
    store(s).retryNow(now);
    if (shownPending) return followShownPage(s);
    store(s).takeMove(s.pageRecord);
    const int x = s.winX, y = s.winY;
    showStartPage(s);
    s.winX = x, s.winY = y;
    drawCaret(s);
    caretToCursor(s);
}

// The pages that an exit could not write, for the rescue file: blank pages that the file never
// held have nothing to keep.
std::vector<PageText> pagesToRescue(AppState& s) {
    std::vector<PageText> pages;
    const PageText blank = [] { PageText t; t.fill(' '); return t; }();
    for (const auto& [record, page] : store(s).pendingPages())
        if (page.text != blank) pages.push_back(page.text);
    return pages;
}

// An unsaved page is tried again for a while, then kept in a rescue file: true when nothing
// unsaved is left that neither the file nor a rescue holds. A file that could not be opened is
// tried too: what waited for it then goes in as new last pages.
bool keepUnsavedPages(AppState& s) {
    for (const long long start = clockMs(); store(s).unsaved();) {
        store(s).retryNow(clockMs());
        if (!store(s).unsaved() || clockMs() - start >= ExitRetryMs) break;
        sleepMs(ExitRetryPauseMs);
    }
    if (!store(s).unsaved()) return true;
    const std::vector<PageText> pages = pagesToRescue(s);
    if (!pages.empty() && !writeRescue(s.file.path, pages, s.winX, s.winY)) return false;
    store(s).forgetPending();
    return true;
}

// A header is missing only when the file holds no complete first record; a damaged one is
// read as far as it reads, and a page it names that the file does not hold becomes page 1.
bool readHeader(AppState& s) {
    if (store(s).fileByteCount() < RecordSize) return false;
    const HeaderRead header = store(s).header();
    s.winX = header.winX;
    s.winY = header.winY;
    s.pageRecord = header.shownRecord;
    if (recordText({s.winX, s.winY, s.pageRecord}).size() <= RecordTextLength) {
        s.file.placeX = s.winX;
        s.file.placeY = s.winY;
    }
    return true;
}

// Set up in place: bytes beyond those written keep their values.
void initNoteFile(AppState& s) {
    s.pageRecord = 1;
    store(s).writeRecord(0, headerBytes(s) + recordBytes({s.caretCol, s.caretRow}), clockMs());
    printHelpPage(s);
    store(s).showsWithoutFile(shownPage(s));
}

// A byte a cell cannot hold shows as a blank in its own cell, so that the rest of the page
// stays in place; the next save writes the blank. A page the note could not write yet shows
// as the note left it.
void loadPage(AppState& s) {
    // The caret is the page reader's: column 3 of row 2 for a cursor record read outside the
    // page (records/page_reader.h), where every key would be typed off the page, never saved.
    const PageRead page = store(s).readPage(s.pageRecord);
    s.caretCol = page.caretCol;
    s.caretRow = page.caretRow;
    printPage(cellsOfLines(page.lines));
}

void saveHeader(AppState& s) {
    checkShownPage(s);
    store(s).writeRecord(0, headerBytes(s), clockMs());
}

// A page the file does not hold yet gets its cursor record with its lines, once they go in.
void saveCursorRecord(AppState& s) {
    checkShownPage(s);
    if (store(s).pendingPages().count(s.pageRecord)) return;
    store(s).writeRecord(s.pageRecord, recordBytes({s.caretCol, s.caretRow}), clockMs());
}

// The header and cursor record written, and what was written on the disk.
bool writeExitRecords(AppState& s) {
    saveHeader(s);
    saveCursorRecord(s);
    store(s).flush(clockMs());
    return !store(s).unsaved() || keepUnsavedPages(s);
}

// Rescues that the start could not add: without this, the last session's typing sat unseen in
// a rescue while the old page showed without `!`. The rescue stays until a start can add it (a
// page that the file's last pages hold by then is not added again); a late file takes the page
// as a new last page. True when it shows one.
bool showRescuedPage(AppState& s) {
    const std::vector<std::string> pages = rescuedPages(s.file.path);
    if (pages.empty()) return false;
    const long long held = pagesIn(store(s).fileByteCount());
    const int last = int(std::min<long long>(LastReachableRecord, pageRecordOf(held)));
    if (held > 0 && store(s).pageText(last) == pages.back()) return false;
    s.pageRecord = int(std::min<long long>(LastReachableRecord, pageRecordOf(held + 1)));
    s.caretCol = PageFirstCol;
    s.caretRow = PageFirstRow;
    printPage(pages.back());
    store(s).savePage(shownPage(s), clockMs(), false);
    return true;
}

}  // namespace

// The first opening in a process keeps the file as it was in the backup before anything is
// written. An existing file that another program holds is tried again for a while; the note
// never creates one over it.
void openNoteFile(AppState& s) {
    NoteFile& f = s.file;
    store(s);
    if (!f.backedUp) backupNoteFile(f.path, BackupKind::AtStart);
    f.backedUp = true;
    f.placeX = s.winX;
    f.placeY = s.winY;
    bool found = f.store->open() != FileOpened::Refused;
    for (const long long start = clockMs(); !found && clockMs() - start < MissingFileWaitMs;) {
        sleepMs(MissingFileRetryMs);
        found = f.store->open() != FileOpened::Refused;
    }
}

// The page shown goes in first: a new file's help page, so that no page is added past a hole.
void addRescuedPages(AppState& s) {
    if (store(s).writable()) {
        savePageText(s);
        adoptRescues(s.file.path, store(s), clockMs());
    }
    if (!showRescuedPage(s)) return;
    drawCaret(s);
    caretToCursor(s);
}

void showStartPage(AppState& s) {
    if (readHeader(s)) loadPage(s);
    else initNoteFile(s);
}

// Writes only a text the file does not hold already, and hands it to the system at once, so
// that an idle note costs the system nothing and a kill loses at most the pass in flight.
void savePageText(AppState& s) {
    store(s).savePage(shownPage(s), clockMs(), false);
    followShownPage(s);
}

void tendNoteFile(AppState& s) {
    adoptLateFile(s);
    const long long now = clockMs();
    store(s).retryWhenDue(now);
    store(s).flushWhenDue(now);
    followShownPage(s);
}

// What the pass wrote and the two records are on the disk before the file is closed.
// After noteFileKeptForExit kept everything, the records are written already: a second try
// would find the page unsaved again and rescue it twice.
void closeNoteFile(AppState& s) {
    if (!s.file.keptForExit) writeExitRecords(s);
    s.file.keptForExit = false;
    store(s).close();
}

bool noteFileKeptForExit(AppState& s) {
    if (!noteFileUnsaved(s)) return true;
    s.file.keptForExit = writeExitRecords(s);
    return s.file.keptForExit;
}

void pageUp(AppState& s) {
    saveCursorRecord(s);
    s.pageRecord = std::max(1, s.pageRecord - RecordsPerPage);
    loadPage(s);
}

// A page past the end of the file is added: caret 3, 2 and 14 blank lines. Only there: a
// damaged cursor record that reads as an empty line still has its page's text behind it; and
// from a page that the file does not hold yet (its write failed), Page Down stays, so that no
// page is ever added past a hole. A page the file cannot take shows blank all the same and
// stays pending.
void pageDown(AppState& s) {
    saveCursorRecord(s);
    const int next = s.pageRecord <= LastReachableRecord - RecordsPerPage ? s.pageRecord + RecordsPerPage : s.pageRecord;
    if (store(s).holdsPage(next)) {
        s.pageRecord = next;
        return loadPage(s);
    }
    if (!store(s).mayAddAfter(s.pageRecord)) return;
    s.pageRecord = next;
    StoredPage added{s.pageRecord, PageFirstCol, PageFirstRow, {}};
    added.text.fill(' ');
    s.caretCol = added.caretCol;
    s.caretRow = added.caretRow;
    printPage(std::string_view(added.text.data(), added.text.size()));
    store(s).savePage(added, clockMs(), true);
}

// Page 1's text is kept as a new last page before the help takes its place, unless it is the
// help already or blank: byte 32 wherever the file holds it (a byte past the file's end holds
// nothing to keep). F1 does nothing when that page cannot be written. The page left is
// written first, or stays pending.
void showHelpPage(AppState& s) {
    checkShownPage(s);
    long long onFile = 0;
    const std::string page1 = store(s).pageText(1, &onFile);
    const bool blank = std::all_of(page1.begin(), page1.begin() + onFile, [](char c) { return c == ' '; });
    if (!blank && page1 != helpPageText() && !store(s).appendPage(page1, clockMs())) return;
    followShownPage(s);   // the pages pending at the end went in first: one of them may be this
    s.pageRecord = 1;
    printHelpPage(s);
    tellReaders(ReaderNews::HelpPage);
}

// `!` also while another process holds the file's lock: nothing of this note is written then.
bool noteFileUnsaved(const AppState& s) {
    return (s.file.store && s.file.store->unsaved()) || !noteClaimHeld();
}

// While another process holds the file's lock, the lock is asked for again every second, so
// that the `!` goes once this note holds it, typed or not.
long long noteFileDueMs(const AppState& s) {
    const long long due = s.file.store ? s.file.store->dueMs() : -1;
    if (noteClaimHeld()) return due;
    const long long askAgain = clockMs() + ClaimAskAgainMs;
    return due < 0 ? askAgain : std::min(due, askAgain);
}
