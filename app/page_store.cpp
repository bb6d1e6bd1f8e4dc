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

FileOpened PageStore::open() {
    const FileOpened opened = file_.open();
    // A file that is missing and could not be made is read as empty, and every write first
    // tries to make it, as for a file open for reading only.
    state_ = opened == FileOpened::ReadWrite ? State::Writable
             : opened == FileOpened::Refused ? State::Waiting
                                             : State::ReadOnly;
    reopen_ = false;
    known_.clear();
    attempted_.clear();
    retryAtMs_ = -1;
    backoffMs_ = 0;
    return opened;
}

bool PageStore::tryLateOpen(long long now) {
    if (state_ != State::Waiting || (retryAtMs_ >= 0 && now < retryAtMs_)) return false;
    const FileOpened opened = file_.open();
    if (opened == FileOpened::Refused) {
        backoffMs_ = std::clamp(backoffMs_ * 2, FirstRetryMs, LongestRetryMs);
        retryAtMs_ = now + backoffMs_;
        return false;
    }
    state_ = opened == FileOpened::ReadWrite ? State::Writable : State::ReadOnly;
    retryAtMs_ = -1;
    backoffMs_ = 0;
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
    if (state_ != State::Writable && state_ != State::ReadOnly) return;
    if (state_ == State::Writable && !reopen_ && file_.atPath()) return;
    if (file_.reopenForWriting()) {
        state_ = State::Writable;
        reopen_ = false;
    } else {
        reopen_ = true;
    }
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

void PageStore::savePage(const StoredPage& page, long long now, bool check) {
    const auto pending = pending_.find(page.record);
    if (pending == pending_.end()) {
        const auto known = known_.find(page.record);
        if (!check && known != known_.end() && known->second == page.text) return;
    } else if (!check && pending->second.text == page.text) {
        pending->second = page;   // its retry is due on the back-off
        return;
    }
    if (writePageNow(page, now)) {
        pending_.erase(page.record);
        if (pending_.empty()) retryAtMs_ = -1, backoffMs_ = 0;
    } else {
        notePending(page, now);
    }
}

bool PageStore::writeRecord(int record, const std::string& bytes, long long now) {
    followPath();
    return writeBytes(recordOffset(record), bytes, now);
}

// Where Page Down from the last page would add one; page 1 is never the end.
long long PageStore::appendPage(std::string_view lines, long long now) {
    followPath();
    const long long record = pageRecordOf(std::max(1LL, pagesIn(file_.size())) + 1);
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

void PageStore::retryWhenDue(long long now) {
    if (!pending_.empty() && now >= retryAtMs_) retryPending(now);
}

void PageStore::flushWhenDue(long long now) {
    if (firstUnflushedMs_ < 0) return;
    if (now - lastWriteMs_ >= FlushAfterQuietMs || now - firstUnflushedMs_ >= FlushAtLeastEveryMs)
        flushNow(now);
}

bool PageStore::flush(long long now) { return firstUnflushedMs_ < 0 || flushNow(now); }

void PageStore::retryNow(long long now) {
    if (!pending_.empty()) retryPending(now);
    flush(now);
}

void PageStore::forgetPending() {
    pending_.clear();
    retryAtMs_ = -1;
    backoffMs_ = 0;
}

long long PageStore::dueMs() const {
    long long due = -1;
    if (waiting() || !pending_.empty()) due = std::max(0LL, retryAtMs_);
    if (firstUnflushedMs_ >= 0) {
        const long long flushAt = std::min(lastWriteMs_ + FlushAfterQuietMs, firstUnflushedMs_ + FlushAtLeastEveryMs);
        due = due < 0 ? flushAt : std::min(due, flushAt);
    }
    return due;
}

// ---- the write gate and the writes

// The one place a write is let through: the file is open for writing at the path.
bool PageStore::mayWrite() const {
    return state_ == State::Writable && !reopen_ && (!allowed_ || allowed_());
}

bool PageStore::writeBytes(long long offset, std::string_view bytes, long long now) {
    if (!mayWrite()) return false;
    if (!file_.write(offset, bytes)) {
        reopen_ = true;   // no state of the failed write is kept: the path is opened anew
        return false;
    }
    lastWriteMs_ = now;
    if (firstUnflushedMs_ < 0) firstUnflushedMs_ = now;
    return true;
}

// A page whose lines the file ends before gets its cursor record with them; a file that
// another program cut short is written at the page's place, never shortened.
bool PageStore::writePageNow(const StoredPage& page, long long now) {
    if (state_ != State::Writable && state_ != State::ReadOnly) return false;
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

bool PageStore::keepOthersChange(int record, const std::string& onFile, long long now) {
    return ownVersion(record, onFile) || nearTheEnd(record, onFile) || appendPage(onFile, now) != 0;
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
    attempted_.erase(page.record);
    unflushed_[page.record] = page;
}

void PageStore::notePending(const StoredPage& page, long long now) {
    pending_[page.record] = page;
    backoffMs_ = std::clamp(backoffMs_ * 2, FirstRetryMs, LongestRetryMs);
    retryAtMs_ = now + backoffMs_;
}

void PageStore::retryPending(long long now) {
    const std::map<int, StoredPage> tried = pending_;
    for (const auto& [record, page] : tried)
        if (writePageNow(page, now)) pending_.erase(record);
    if (pending_.empty()) {
        retryAtMs_ = -1;
        backoffMs_ = 0;
        return;
    }
    backoffMs_ = std::clamp(backoffMs_ * 2, FirstRetryMs, LongestRetryMs);
    retryAtMs_ = now + backoffMs_;
}

// A flush that failed leaves the pages written since the last one pending: what the disk holds
// of them is not known.
bool PageStore::flushNow(long long now) {
    firstUnflushedMs_ = -1;
    if (file_.flush()) {
        unflushed_.clear();
        return true;
    }
    for (const auto& [record, page] : unflushed_) pending_.emplace(record, page);
    unflushed_.clear();
    reopen_ = true;
    backoffMs_ = std::clamp(backoffMs_ * 2, FirstRetryMs, LongestRetryMs);
    retryAtMs_ = now + backoffMs_;
    return false;
}
