#include "app/page_store.h"

#include <algorithm>

namespace {

// Written bytes go to the disk once no write came for this long, and at least this often
// while writes keep coming.
constexpr long long FlushAfterQuietMs = 200;
constexpr long long FlushAtLeastEveryMs = 1000;
// A failed write or a file that could not be opened is tried again after this long, twice as
// long after every try that fails, never longer than a second.
constexpr long long FirstRetryMs = 50;
constexpr long long LongestRetryMs = 1000;
// Another program's version of a page is not kept again where one of this many last pages of
// the file holds it already.
constexpr long long PagesNearTheEnd = 8;

constexpr std::size_t TextBytes = LinesPerPage * LineLength;

std::string_view textOf(const PageText& text) { return {text.data(), text.size()}; }

// FNV-1a: the versions of a page are told apart by this, never compared byte for byte.
unsigned long long versionOf(std::string_view text) {
    unsigned long long h = 14695981039346656037ULL;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
    return h;
}

PageText asText(std::string_view bytes) {
    PageText text{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), text.size()), text.begin());
    return text;
}

}  // namespace

void Backoff::failed(long long now) {
    stepMs_ = std::clamp(stepMs_ * 2, FirstRetryMs, LongestRetryMs);
    atMs_ = now + stepMs_;
}

FileOpened PageStore::open() {
    const FileOpened opened = file_.open();
    // A file that is missing and could not be made is read as empty, and every write first
    // tries to make it, as for a file open for reading only.
    state_ = opened == FileOpened::ReadWrite ? State::Writable
             : opened == FileOpened::Refused ? State::Waiting
                                             : State::Reopening;
    known_.clear();
    attempted_.clear();
    retry_.succeeded();
    return opened;
}

void PageStore::showsWithoutFile(const StoredPage& page) {
    if (waiting()) known_[page.record] = page.text;
}

bool PageStore::tryLateOpen(long long now) { return waiting() && retry_.due(now) && openLate(now); }

bool PageStore::openLate(long long now) {
    const FileOpened opened = file_.open();
    if (opened == FileOpened::Refused) {
        retry_.failed(now);
        return false;
    }
    state_ = opened == FileOpened::ReadWrite ? State::Writable : State::Reopening;
    known_.clear();   // what was shown without the file is none of the file's
    retry_.succeeded();
    placeTail();      // numbered past the file's own pages at once, written or not
    return true;
}

void PageStore::close() {
    if (firstUnflushedMs_ >= 0) flushNow(lastWriteMs_);
    file_.close();
    state_ = State::Closed;
}

long long PageStore::fileByteCount() { return file_.size(); }

HeaderRead PageStore::header() { return headerFromBytes(file_.read(0, RecordSize), file_.size()); }

// The path is looked at before a read that decides what to keep, as before every write: a
// file renamed over the data file is the file read from now on.
void PageStore::followPath() {
    if (!isOpen() || (state_ == State::Writable && file_.atPath())) return;
    state_ = file_.reopenForWriting() ? State::Writable : State::Reopening;
}

PageRead PageStore::readPage(int record) {
    const auto pending = pending_.find(record);
    if (pending != pending_.end()) {
        const StoredPage& p = pending->second;
        PageRead page = pageFromBytes(pageRecords(p.caretCol, p.caretRow, textOf(p.text)));
        page.cursorBytes = {};
        return page;
    }
    followPath();
    shown_.insert(record);
    const std::string bytes = file_.read(recordOffset(record), PageBytes);
    PageRead page = pageFromBytes(bytes);
    page.cursorBytes = {};   // the bytes go with this function's frame
    if (page.whole()) noteRead(record, page.lines);
    else known_.erase(record);
    return page;
}

bool PageStore::holdsPage(int record) {
    return pending_.count(record) != 0 || file_.size() > recordOffset(record);
}

bool PageStore::mayAddAfter(int record) {
    return waiting() || file_.size() >= recordOffset(record) + PageBytes;
}

std::string PageStore::pageText(int record, long long* heldBytes) {
    const auto pending = pending_.find(record);
    if (pending != pending_.end()) {
        if (heldBytes) *heldBytes = TextBytes;
        return std::string(textOf(pending->second.text));
    }
    followPath();
    std::string text = file_.read(recordOffset(record) + RecordSize, TextBytes);
    if (heldBytes) *heldBytes = static_cast<long long>(text.size());
    text.resize(TextBytes, '\0');
    return text;
}

// While waiting nothing is tried: the page waits for the file to open.
void PageStore::savePage(const StoredPage& page, long long now, bool check) {
    shown_.insert(page.record);
    const bool asBefore = !check || waiting();
    const auto pending = pending_.find(page.record);
    if (pending == pending_.end()) {
        const auto known = known_.find(page.record);
        if (asBefore && known != known_.end() && known->second == page.text) return;
        if (waiting()) return notePending(page, now, false);
        if (!writePageNow(page, now)) notePending(page, now, true);
        return;
    }
    const bool same = pending->second.text == page.text;
    pending->second = page;
    if (asBefore && (same || waiting())) return;   // its retry is due on the back-off
    retried(writePending(page.record, now), now);
}

bool PageStore::writeRecord(int record, const std::string& bytes, long long now) {
    followPath();
    return writeBytes(recordOffset(record), bytes, now);
}

// Where Page Down from the last page would add one; page 1 is never the end.
long long PageStore::endRecord() { return pageRecordOf(std::max(1LL, pagesIn(file_.size())) + 1); }

long long PageStore::appendPage(std::string_view lines, long long now) {
    followPath();
    if (!writeTail(now)) return 0;
    const long long record = endRecord();
    if (record > LastReachableRecord) return 0;
    StoredPage page{static_cast<int>(record), PageFirstCol, PageFirstRow, asText(lines)};
    if (!writeBytes(recordOffset(record), pageRecords(page.caretCol, page.caretRow, lines), now))
        return 0;
    noteWritten(page);
    return record;
}

bool PageStore::keepPage(std::string_view lines, long long now) {
    followPath();
    return nearTheEnd(0, lines) || appendPage(lines, now) != 0;
}

int PageStore::takeMove(int record) {
    const auto moved = moved_.find(record);
    const int now = moved == moved_.end() ? record : moved->second;
    moved_.clear();
    return now;
}

void PageStore::retryWhenDue(long long now) {
    if (!waiting() && !pending_.empty() && retry_.due(now)) retryPending(now);
}

void PageStore::flushWhenDue(long long now) {
    if (firstUnflushedMs_ < 0) return;
    if (now - lastWriteMs_ >= FlushAfterQuietMs || now - firstUnflushedMs_ >= FlushAtLeastEveryMs)
        flushNow(now);
}

bool PageStore::flush(long long now) { return firstUnflushedMs_ < 0 || flushNow(now); }

// A waiting file is tried at once, whatever its back-off: what waited then goes to its end.
void PageStore::retryNow(long long now) {
    if (waiting() && !openLate(now)) return;
    if (!pending_.empty()) retryPending(now);
    flush(now);
}

void PageStore::forgetPending() {
    pending_.clear();
    atEnd_.clear();
    retry_.succeeded();
}

long long PageStore::dueMs() const {
    long long due = -1;
    if (unsaved()) due = std::max(0LL, retry_.atMs());
    if (firstUnflushedMs_ >= 0) {
        const long long flushAt = std::min(lastWriteMs_ + FlushAfterQuietMs, firstUnflushedMs_ + FlushAtLeastEveryMs);
        due = due < 0 ? flushAt : std::min(due, flushAt);
    }
    return due;
}

// ---- the write gate and the writes

// The one place a write is let through: the file is open for writing at the path.
bool PageStore::mayWrite() const { return state_ == State::Writable && (!allowed_ || allowed_()); }

bool PageStore::writeBytes(long long offset, std::string_view bytes, long long now) {
    if (!mayWrite()) return false;
    if (!file_.write(offset, bytes)) {
        failedWrite();
        return false;
    }
    lastWriteMs_ = now;
    if (firstUnflushedMs_ < 0) firstUnflushedMs_ = now;
    return true;
}

// No state of a failed write or flush is kept: the path is opened anew before the next one.
void PageStore::failedWrite() {
    if (isOpen()) state_ = State::Reopening;
}

// ---- pending pages and their places

// The pages that belong at the end go there in order, from wherever the file ends now: where
// the first of them no longer starts at the end (or in a page the file holds in part), all of
// them are numbered anew from the end on, and the note is told. A number another pending page
// holds is passed over.
std::map<int, int> PageStore::placeTail() {
    std::map<int, int> moves;
    followPath();
    if (!isOpen() || atEnd_.empty()) return moves;
    const int first = *atEnd_.begin();
    const long long size = file_.size();
    long long place = pageRecordOf(pagesIn(size) + 1);   // page 1 of a file that holds none
    if (first == place || (size > recordOffset(first) && size < recordOffset(first) + PageBytes))
        return moves;
    std::map<int, StoredPage> tail;
    for (int record : atEnd_) tail.emplace(record, pending_.at(record)), pending_.erase(record);
    atEnd_.clear();
    for (auto& [record, page] : tail) {
        while (place <= LastReachableRecord && pending_.count(static_cast<int>(place)) != 0) place += RecordsPerPage;
        const int to = place <= LastReachableRecord ? static_cast<int>(place) : record;
        page.record = to;
        pending_[to] = page;
        atEnd_.insert(to);
        if (to != record) moves[record] = to;
        place += RecordsPerPage;
    }
    for (auto& [from, to] : moved_)
        if (moves.count(to)) to = moves.at(to);
    for (const auto& [from, to] : moves) moved_.emplace(from, to);
    return moves;
}

// A pending page into the file at its place; true once it is written (and no longer pending).
bool PageStore::writePending(int record, long long now) {
    if (atEnd_.count(record)) {
        const std::map<int, int> moves = placeTail();
        if (const auto moved = moves.find(record); moved != moves.end()) record = moved->second;
    }
    if (!writePageNow(pending_.at(record), now)) return false;
    pending_.erase(record);
    atEnd_.erase(record);
    return true;
}

// The pages pending at the end, before anything is appended after them.
bool PageStore::writeTail(long long now) {
    if (atEnd_.empty()) return true;
    if (!mayWrite()) return false;
    placeTail();
    const std::vector<int> tail(atEnd_.begin(), atEnd_.end());
    for (int record : tail)
        if (atEnd_.count(record) && !writePending(record, now)) return false;
    return true;
}

// A page whose lines the file ends before gets its cursor record with them; a file that
// another program cut short is written at the page's place, never shortened.
bool PageStore::writePageNow(const StoredPage& page, long long now) {
    if (!isOpen()) return false;
    followPath();
    const long long at = recordOffset(page.record);
    const std::string onFile = file_.read(at + RecordSize, TextBytes);
    const bool whole = onFile.size() == TextBytes;
    if (whole && onFile == textOf(page.text)) return holdsAlready(page, now);
    if (!mayWrite() || (whole && !keepOthersChange(page.record, onFile, now))) return false;
    const bool done = file_.size() < at + RecordSize
                          ? writeBytes(at, pageRecords(page.caretCol, page.caretRow, textOf(page.text)), now)
                          : writeBytes(at + RecordSize, textOf(page.text), now);
    if (!done) {
        attempted_[page.record] = page.text;
        return false;
    }
    noteWritten(page);
    return true;
}

// The file holds the page as shown. One that a failed flush left pending is flushed again.
bool PageStore::holdsAlready(const StoredPage& page, long long now) {
    noteRead(page.record, textOf(page.text));
    if (!pending_.count(page.record)) return true;
    if (!mayWrite()) return false;
    unflushed_[page.record] = page;
    if (firstUnflushedMs_ < 0) firstUnflushedMs_ = lastWriteMs_ = now;
    return true;
}

// One conflict page per page: the other side's later version goes where its earlier one was
// kept, while that page is still as kept; else it is kept as a new last page.
bool PageStore::keepOthersChange(int record, const std::string& onFile, long long now) {
    if (ownVersion(record, onFile) || nearTheEnd(record, onFile)) return true;
    const StoredPage theirs{keptPageOf(record), PageFirstCol, PageFirstRow, asText(onFile)};
    if (theirs.record == 0) {
        const long long at = appendPage(onFile, now);
        if (at == 0) return false;
        kept_[record] = {static_cast<int>(at), theirs.text};
        return true;
    }
    if (!writeBytes(recordOffset(theirs.record) + RecordSize, onFile, now)) return false;
    noteWritten(theirs);
    kept_[record] = {theirs.record, theirs.text};
    // A failed flush left the kept page pending as it was: its retry writes the later version.
    if (const auto pending = pending_.find(theirs.record); pending != pending_.end()) pending->second.text = theirs.text;
    return true;
}

// The page that holds the other side's earlier version of this page: the one this note kept,
// while it is still as kept; or one of the last pages holding a text this note wrote on this
// page that it did not write there itself (the other side kept this note's version there).
// Never a page the note has shown: that one is a page of the user's like any other.
int PageStore::keptPageOf(int record) {
    const auto kept = kept_.find(record);
    if (kept != kept_.end() && kept->second.record != record && !shown_.count(kept->second.record) &&
        file_.read(recordOffset(kept->second.record) + RecordSize, TextBytes) == textOf(kept->second.text))
        return kept->second.record;
    const auto mine = written_.find(record);
    if (mine == written_.end()) return 0;
    const long long pages = pagesIn(file_.size());
    for (long long k = pages; k >= 1 && k > pages - PagesNearTheEnd; --k) {
        const int there = static_cast<int>(pageRecordOf(k));
        const std::string text = file_.read(recordOffset(there) + RecordSize, TextBytes);
        if (there == record || shown_.count(there) || text.size() != TextBytes || !mine->second.count(versionOf(text)))
            continue;
        const auto wroteThere = written_.find(there);
        if (wroteThere == written_.end() || !wroteThere->second.count(versionOf(text))) return there;
    }
    return 0;
}

// The note's own: a text it read or wrote there in this run, or, byte by byte, what it last
// knew there and what a write that failed part way may have left.
bool PageStore::ownVersion(int record, const std::string& onFile) const {
    const auto versions = versions_.find(record);
    if (versions != versions_.end() && versions->second.count(versionOf(onFile))) return true;
    const auto known = known_.find(record);
    if (known == known_.end()) return false;
    const auto attempted = attempted_.find(record);
    for (std::size_t i = 0; i < onFile.size(); ++i) {
        const bool mine = onFile[i] == known->second[i] ||
                          (attempted != attempted_.end() && onFile[i] == attempted->second[i]);
        if (!mine) return false;
    }
    return true;
}

// The page being written is not one of them: its text is what is to be kept.
bool PageStore::nearTheEnd(int record, std::string_view lines) {
    const long long pages = pagesIn(file_.size());
    for (long long k = pages; k >= 1 && k > pages - PagesNearTheEnd; --k)
        if (pageRecordOf(k) != record && file_.read(recordOffset(pageRecordOf(k)) + RecordSize, TextBytes) == lines) return true;
    return false;
}

void PageStore::noteRead(int record, std::string_view lines) {
    known_[record] = asText(lines);
    versions_[record].insert(versionOf(lines));
}

void PageStore::noteWritten(const StoredPage& page) {
    noteRead(page.record, textOf(page.text));
    written_[page.record].insert(versionOf(textOf(page.text)));
    attempted_.erase(page.record);
    unflushed_[page.record] = page;
}

// A page the file does not hold whole belongs at its end (so does every page while waiting);
// `tried`: a write of it failed, so the next try waits longer.
void PageStore::notePending(const StoredPage& page, long long now, bool tried) {
    if (!pending_.count(page.record) && (waiting() || file_.size() < recordOffset(page.record) + PageBytes))
        atEnd_.insert(page.record);
    pending_[page.record] = page;
    if (tried) retried(false, now);
}

// After a try of the pending pages: no back-off once none is left, else a longer one where the
// try failed.
void PageStore::retried(bool written, long long now) {
    if (pending_.empty()) retry_.succeeded();
    else if (!written) retry_.failed(now);
}

void PageStore::retryPending(long long now) {
    placeTail();
    std::vector<int> records;
    for (const auto& entry : pending_) records.push_back(entry.first);
    for (int record : records)
        if (pending_.count(record)) writePending(record, now);
    retried(false, now);
}

// A flush that failed leaves the pages written since the last one pending: what the disk holds
// of them is not known.
bool PageStore::flushNow(long long now) {
    firstUnflushedMs_ = -1;
    if (file_.flush()) {
        unflushed_.clear();
        return true;
    }
    // Each as the note last read or wrote it: a page read since (another program's, at a new
    // file at the path) is never written over with what went before it.
    for (auto [record, page] : unflushed_) {
        if (const auto known = known_.find(record); known != known_.end()) page.text = known->second;
        pending_.emplace(record, page);
    }
    unflushed_.clear();
    failedWrite();
    retried(false, now);
    return false;
}
