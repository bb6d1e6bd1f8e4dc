// The data file as one store of pages. The store owns what the file is known to hold, the
// pages that wait to be written, the look at the path before a write, another program's change
// kept, and the flush to the disk; it knows nothing of the screen: the note hands it a page's
// text and caret and asks what is unsaved.
//
// The file's states (one at a time, each its own behaviour):
//   closed     before open() and after close(): reads give nothing, nothing is written
//   waiting    a file existed at open() but could not be opened: tryLateOpen() tries it again
//              on the back-off. Nothing is written; every page the note shows changed (the
//              page shown at the start too, once it differs from what was shown) is pending,
//              to go in as new last pages once the file opens
//   reopening  the file may not take a write as it is open (open for reading only, missing
//              and not to be made, a write or a flush failed): before a page is read and
//              before every write the path is opened anew for writing (making the file only
//              where there is none); writable once that succeeds
//   writable   open for reading and writing; a path that names another file than the open one
//              (a folder's names changed) is opened anew before a page is read or written
// Beside the state, three facts:
//   pending    pages whose text the note showed but the file does not hold as shown (a write
//              or its flush failed, or the file is waiting): the `!`. Each stays pending,
//              across page turns, until a write and flush of it succeed; they are tried again
//              on one back-off, and at once when their text changes or a page is left. A page
//              pending where the file did not hold it whole belongs at the file's end: it goes
//              after the file's last page when it is written, wherever that end is then (a
//              shorter or longer file renamed over), and before any page appended meanwhile
//              (F1's copy, another program's version), so no append takes its place; where it
//              lands elsewhere than its number said, takeMove() tells the note.
//   unflushed  pages written since the last flush: flushed once writes pause for 200 ms, and
//              at least once a second; a flush that fails makes them pending again.
//   kept       per page, where another program's version of it was kept and as what: a later
//              version from the other side replaces that kept page in place while it is still
//              as kept and the note has not shown it (or replaces a last page holding this
//              note's own earlier text of the page, which the other side kept), so two machines
//              typing on one page add one page, not one a save.
//
// Every write of a page reads the file's page first (another program's change is never written
// over): where the file's text is whole and is not a version the store read or wrote there in
// this run, it is kept (unless one of the last pages holds it already), and then the note's
// text is written. mayWrite() is the one gate that every write passes: a condition that forbids
// writing for a while (the page then stays pending, with `!`) belongs there.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_file.h"
#include "records/note_records.h"
#include "records/page_reader.h"

// A page's text as the file holds it: 14 lines of 24 bytes, one after another.
using PageText = std::array<char, LinesPerPage * LineLength>;

// A page the note showed: where it belongs, its caret and its text.
struct StoredPage {
    int record = 1;
    int caretCol = PageFirstCol, caretRow = PageFirstRow;
    PageText text{};
};

// The wait before the next try of something that failed: 50 ms after the first failure, twice
// as long after every further one, never longer than a second; none once it succeeded.
class Backoff {
public:
    void failed(long long now);
    void succeeded() { stepMs_ = 0, atMs_ = -1; }
    bool due(long long now) const { return now >= atMs_; }
    long long atMs() const { return atMs_; }   // -1: nothing to wait for

private:
    long long stepMs_ = 0, atMs_ = -1;
};

class PageStore {
public:
    explicit PageStore(DataFile& file) : file_(file) {}

    // A condition of the caller's that forbids writing for a while (another process holds the
    // file's lock): asked at the write gate; while it forbids, pages stay pending.
    void writeOnlyWhile(bool (*allowed)()) { allowed_ = allowed; }
    // Opens the file (state writable, reopening or waiting): Refused leaves the store waiting.
    FileOpened open();
    bool waiting() const { return state_ == State::Waiting; }
    bool writable() const { return state_ == State::Writable; }
    // While waiting: the page the note shows without the file. It is not pending while it is
    // shown as it was; changed, it is pending like any other.
    void showsWithoutFile(const StoredPage& page);
    // While waiting, on the back-off: true once the file opened. What was pending is numbered
    // from the file's end on at once (takeMove() tells where) and waits for the next retry, or
    // retryNow.
    bool tryLateOpen(long long now);
    // Flushes what was written; pending pages stay as they are (the caller rescues them).
    void close();

    long long fileByteCount();   // the file's length in bytes
    HeaderRead header();
    // The page at `record` as the note shows it: a pending page's own text, else the file's at
    // the path (opened anew first where the path names another file).
    PageRead readPage(int record);
    // The file holds the page, or the note keeps it pending.
    bool holdsPage(int record);
    // A page may be added after this one: the file holds it whole, or the file is waiting (all
    // pages then go to its end), so no page is added past a hole.
    bool mayAddAfter(int record);
    // The file's text of a page at the path, whole or not (0 past the end), and how many of
    // its text bytes the file holds; a pending page's own text where it has one.
    std::string pageText(int record, long long* heldBytes = nullptr);

    // The page into the file unless the file is known to hold it as it is. With `check`, the
    // file's page is read and compared even so: before the header or a cursor record is
    // written and before a page is left, where another program may have changed it.
    void savePage(const StoredPage& page, long long now, bool check);
    // A header (record 0) or cursor record; false when it was not written.
    bool writeRecord(int record, const std::string& bytes, long long now);
    // A page added at the end of the file with the caret at the start of its first line: its
    // record, or 0 when the file cannot take it or it would lie past the last reachable page.
    // The pages pending at the end go in before it, or it is not added.
    long long appendPage(std::string_view lines, long long now);
    // The same, unless one of the file's last pages holds these lines already (a page kept
    // once is not kept again): true when the file holds them.
    bool keepPage(std::string_view lines, long long now);
    // Where the pending page that was `record` was written, where that is elsewhere; `record`
    // itself otherwise. What was told is forgotten: ask once after each call that may write.
    int takeMove(int record);

    // Pending pages are tried again when their back-off is due; written pages are flushed when
    // due. Both are cheap when nothing is due.
    void retryWhenDue(long long now);
    void flushWhenDue(long long now);
    // Every pending page tried at once (a waiting file first tried), and what was written
    // flushed.
    void retryNow(long long now);
    // What was written on the disk now; true when it is (or nothing waited).
    bool flush(long long now);
    // The pending pages are kept elsewhere (a rescue file): nothing is unsaved any more.
    void forgetPending();

    bool unsaved() const { return waiting() || !pending_.empty(); }
    const std::map<int, StoredPage>& pendingPages() const { return pending_; }
    // The moment the store next wants a pass of its own (a retry or a flush); -1 for none.
    long long dueMs() const;

private:
    enum class State { Closed, Waiting, Reopening, Writable };
    // Where another program's version of a page was kept, and as what.
    struct Kept {
        int record;
        PageText text;
    };

    bool isOpen() const { return state_ == State::Reopening || state_ == State::Writable; }
    bool openLate(long long now);
    void retried(bool written, long long now);
    void followPath();
    bool mayWrite() const;
    bool writeBytes(long long offset, std::string_view bytes, long long now);
    void failedWrite();
    long long endRecord();
    std::map<int, int> placeTail();
    bool writePending(int record, long long now);
    bool writeTail(long long now);
    bool writePageNow(const StoredPage& page, long long now);
    bool holdsAlready(const StoredPage& page, long long now);
    bool keepOthersChange(int record, const std::string& onFile, long long now);
    int keptPageOf(int record);
    bool ownVersion(int record, const std::string& onFile) const;
    bool nearTheEnd(int record, std::string_view lines);
    void noteRead(int record, std::string_view lines);
    void noteWritten(const StoredPage& page);
    void notePending(const StoredPage& page, long long now, bool tried);
    void retryPending(long long now);
    bool flushNow(long long now);

    DataFile& file_;
    State state_ = State::Closed;
    std::map<int, PageText> known_;                  // a page's text as last read or written
    std::map<int, std::set<unsigned long long>> versions_;   // every text the note read or wrote there
    std::map<int, std::set<unsigned long long>> written_;    // every text the note wrote there
    std::map<int, PageText> attempted_;              // a failed write's text, which may be in part
    std::map<int, StoredPage> pending_;
    std::set<int> atEnd_;                            // the pending pages that belong at the end
    std::map<int, int> moved_;                       // a pending page's number -> where it went
    std::map<int, Kept> kept_;                       // a page -> its other version kept
    std::set<int> shown_;                            // the pages the note loaded or saved
    std::map<int, StoredPage> unflushed_;
    Backoff retry_;                                  // of the pending pages, or a waiting file
    long long firstUnflushedMs_ = -1, lastWriteMs_ = 0;
    bool (*allowed_)() = nullptr;                    // the caller's condition; none: always
};
