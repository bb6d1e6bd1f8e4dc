/*
 * Turns the raw bytes of a data file into pages and a header, and these back into the bytes to
 * save. The readers of one record or page fetch what the file has and pass it to a parser that
 * accepts short input, so a cut file gives defaults, not an error. PageStream reads on from the
 * file's current position, so nothing else may move that position between its calls.
 */
#include "records/page_reader.h"

#include <algorithm>

namespace {

// Pages read at once by a PageStream: some 360 KiB.
constexpr std::size_t StreamPages = 1024;

std::size_t readAt(std::FILE* f, long long offset, char* to, std::size_t count) {
    return seekTo(f, offset) ? std::fread(to, 1, count, f) : 0;
}

}  // namespace

PageRead pageFromBytes(std::string_view bytes) {
    PageRead page;
    page.bytesOnFile = static_cast<int>(std::min<std::size_t>(bytes.size(), PageBytes));
    page.cursorBytes = bytes.substr(0, std::min<std::size_t>(bytes.size(), RecordSize));
    std::vector<int> n = recordNumbers(recordLineOf(page.cursorBytes), 2);
    page.readCol = n[0];
    page.readRow = n[1];
    if (onPage(n[0], n[1])) {
        page.caretCol = n[0];
        page.caretRow = n[1];
    }
    // Zeros stand for what the file lacks: a page cut to 100 bytes gives 76 bytes of lines, then
    // 260 zeros.
    page.lines.assign(LinesPerPage * LineLength, '\0');
    if (bytes.size() > RecordSize)
        bytes.substr(RecordSize, page.lines.size()).copy(page.lines.data(), page.lines.size());
    return page;
}

PageRead readPageAt(std::FILE* f, long long pageRecord) {
    char bytes[PageBytes];
    std::size_t n = readAt(f, recordOffset(pageRecord), bytes, sizeof bytes);
    PageRead page = pageFromBytes(std::string_view(bytes, n));
    page.cursorBytes = {};   // the bytes go with this function's frame
    return page;
}

std::string cellsOfLines(std::string_view lines) {
    std::string cells(lines);
    for (char& c : cells)
        if (cellCannotHold(static_cast<unsigned char>(c))) c = ' ';
    return cells;
}

std::string savedPage(const PageRead& page) {
    return pageRecords(page.caretCol, page.caretRow, cellsOfLines(page.lines));
}

HeaderRead readHeaderRecord(std::FILE* f, long long size) {
    char bytes[RecordSize];
    return headerFromBytes(std::string_view(bytes, readAt(f, 0, bytes, sizeof bytes)), size);
}

HeaderRead headerFromBytes(std::string_view bytes, long long size) {
    HeaderRead header;
    header.bytes.assign(bytes.substr(0, std::min<std::size_t>(bytes.size(), RecordSize)));
    std::vector<int> n = recordNumbers(recordLineOf(header.bytes), 3);
    header.winX = n[0];
    header.winY = n[1];
    header.pageRecord = n[2];
    // Page record 16 starts at byte 384, so a file of 384 bytes shows record 1 instead and one of
    // 385 shows 16.
    header.pageOnFile = pageOnFile(n[2], size);
    header.shownRecord = header.pageOnFile ? n[2] : 1;
    return header;
}

std::string savedHeader(const HeaderRead& header, int openX, int openY) {
    std::string text = recordText({header.winX, header.winY, header.shownRecord});
    // Two coordinates of -2147483648 take 24 characters with their blanks, over the record's 22.
    // The place is given up before the page number.
    if (text.size() > RecordTextLength) text = recordText({openX, openY, header.shownRecord});
    if (text.size() > RecordTextLength) text = recordText({openX, openY, 1});
    return text + RecordEnd;
}

PageStream::PageStream(std::FILE* f, long long size)
    : f_(f), left_(std::max(0LL, size - RecordSize)), buffer_(StreamPages * PageBytes) {
    // A failed seek counts only when there are pages to read.
    failed_ = !seekTo(f, RecordSize) && left_ > 0;
}

bool PageStream::next(std::string_view& page) {
    if (failed_ || left_ <= 0) return false;
    if (at_ == end_) {
        // The buffer holds whole pages, so no page straddles two reads.
        std::size_t want = static_cast<std::size_t>(std::min<long long>(left_, buffer_.size()));
        end_ = std::fread(buffer_.data(), 1, want, f_);
        at_ = 0;
        if (end_ != want) {
            failed_ = true;
            return false;
        }
    }
    std::size_t n = std::min<std::size_t>(PageBytes, end_ - at_);
    // The view points into the buffer, and a later call that refills it overwrites those bytes.
    page = std::string_view(buffer_.data() + at_, n);
    at_ += n;
    left_ -= static_cast<long long>(n);
    return true;
}
