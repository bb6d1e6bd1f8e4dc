// The data file as one store of pages. The store owns what the file is known to hold, the
// pages that wait to be written, the look at the path before a write, another program's change
// kept, and the flush to the disk; it knows nothing of the screen: the note hands it a page's
// text and caret and asks what is unsaved.
//
// The file's states (one at a time):
//   closed    before open() and after close(): reads give nothing, nothing is written
//   waiting   a file existed at open() but could not be opened; tryLateOpen() tries it again
//             on the back-off, and writes nothing until it opens
//   readOnly  open for reading only, or missing and not to be made: each write first tries to
//             open the path for writing (making the file only where there is none)
//   writable  open for reading and writing
// Beside the state, three facts:
//   pending   pages whose text the note showed but the file does not hold as shown (a write
//             or its flush failed): the `!`. Each stays pending, across page turns, until a
//             write and flush of it succeed; they are tried again on a back-off of at most a
//             second, and at once when their text changes or a page is left.
//   unflushed pages written since the last flush: flushed once writes pause for 200 ms, and at
//             least once a second; a flush that fails makes them pending again.
//   reopen    a write failed or the folder's names changed: the path is looked at, and opened
//             anew where it names another file, before the next write.
//
// Every write of a page reads the file's page first (another program's change is never written
// over): where the file's text is whole and is not a version the store read or wrote there in
// this run, it is kept as a new last page (unless one of the last pages holds it already), and
// then the note's text is written. mayWrite() is the one gate that every write passes: a
// condition that forbids writing for a while (the page then stays pending, with `!`) belongs
// there.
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

class PageStore {
public:
    explicit PageStore(DataFile& file) : file_(file) {}

    // A condition of the caller's that forbids writing for a while (another process holds the
    // file's lock): asked at the write gate; while it forbids, pages stay pending.
    void writeOnlyWhile(bool (*allowed)()) { allowed_ = allowed; }
    // Opens the file (state writable, readOnly or waiting): Refused leaves the store waiting.
    FileOpened open();
    bool waiting() const { return state_ == State::Waiting; }
    bool writable() const { return state_ == State::Writable; }
    // While waiting, on the back-off: true once the file opened.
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
    long long appendPage(std::string_view lines, long long now);
    // The same, unless one of the file's last pages holds these lines already (a page kept
    // once is not kept again): true when the file holds them.
    bool keepPage(std::string_view lines, long long now);

    // Pending pages are tried again when their back-off is due; written pages are flushed when
    // due. Both are cheap when nothing is due.
    void retryWhenDue(long long now);
    void flushWhenDue(long long now);
    // Every pending page tried at once, and what was written flushed.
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
    enum class State { Closed, Waiting, ReadOnly, Writable };

    void followPath();
    bool mayWrite() const;
    bool writeBytes(long long offset, std::string_view bytes, long long now);
    bool writePageNow(const StoredPage& page, long long now);
    bool holdsAlready(const StoredPage& page, long long now);
    bool keepOthersChange(int record, const std::string& onFile, long long now);
    bool ownVersion(int record, const std::string& onFile) const;
    bool nearTheEnd(int record, std::string_view lines);
    void noteRead(int record, std::string_view lines);
    void noteWritten(const StoredPage& page);
    void notePending(const StoredPage& page, long long now);
    void retryPending(long long now);
    bool flushNow(long long now);

    DataFile& file_;
    State state_ = State::Closed;
    bool reopen_ = false;
    std::map<int, PageText> known_;                  // a page's text as last read or written
    std::map<int, std::set<unsigned long long>> versions_;   // every text the note read or wrote there
    std::map<int, PageText> attempted_;              // a failed write's text, which may be in part
    std::map<int, StoredPage> pending_;
    std::map<int, StoredPage> unflushed_;
    long long retryAtMs_ = -1, backoffMs_ = 0;
    long long firstUnflushedMs_ = -1, lastWriteMs_ = 0;
    bool (*allowed_)() = nullptr;                    // the caller's condition; none: always
};
