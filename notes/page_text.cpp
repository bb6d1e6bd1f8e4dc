#include "notes/page_text.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "display/cp437.h"
#include "records/note_facts.h"
#include "records/utf8.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Each byte's glyph in UTF-8, at most three bytes, made once.
struct GlyphTable {
    struct Entry {
        char bytes[4];
        std::size_t size;
    } entries[256];
    GlyphTable() {
        for (int c = 0; c < 256; ++c) {
            std::string utf8;
            appendUtf8(utf8, glyphFromCp437(static_cast<unsigned char>(c)));
            entries[c].size = utf8.copy(entries[c].bytes, sizeof entries[c].bytes);
        }
    }
};

// Both show as a blank, so a line's trailing run of them is left out.
bool blankByte(char c) { return c == ' ' || c == '\0'; }

// Appends one line's text and its LF to `out`, which has room for it from `to` on; returns the
// end of what it wrote.
char* appendLine(std::string_view bytes, char* to) {
    static const GlyphTable table;
    std::size_t end = bytes.size();
    while (end > 0 && blankByte(bytes[end - 1])) --end;
    for (std::size_t i = 0; i < end; ++i) {
        const GlyphTable::Entry& e = table.entries[static_cast<unsigned char>(bytes[i])];
        for (std::size_t k = 0; k < e.size; ++k) *to++ = e.bytes[k];
    }
    *to++ = '\n';
    return to;
}

std::string position(int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}


// Collects lines into pages of 14 lines of 24 bytes.
class PageCutter {
public:
    void addLine(const std::string& bytes) {
        if (lines_ == LinesPerPage) overflow();
        current_ += bytes + std::string(LineLength - bytes.size(), ' ');
        ++lines_;
    }
    // A form-feed line: the page of the text ends here.
    void endTextPage() {
        endPage();
        ++textPage_;
        sawBreak_ = true;
        textPageLong_ = false;
    }
    std::vector<std::string> finish(std::vector<LongTextPage>& longPages) {
        if (lines_ > 0 || pages_.empty()) endPage();
        if (sawBreak_) longPages = std::move(long_);
        return std::move(pages_);
    }

private:
    void endPage() {
        current_.resize(LinesPerPage * LineLength, ' ');
        pages_.push_back(current_);
        current_.clear();
        lines_ = 0;
    }
    void overflow() {
        endPage();
        if (!textPageLong_) long_.push_back({textPage_, static_cast<int>(pages_.size()) + 1});
        textPageLong_ = true;
    }

    std::vector<std::string> pages_;
    std::string current_;
    int lines_ = 0;
    int textPage_ = 1;
    bool textPageLong_ = false;   // the page of the text being cut has overflowed
    bool sawBreak_ = false;       // a form-feed line came
    std::vector<LongTextPage> long_;
};

// One line of the text laid into rows of 24 cells as a paste lays it: a tab up to the next stop
// (every 8 cells, and the row's end), at a full row's end on the next row. With `wrap` a full
// row goes on at the next row, broken at its last blank where it has one, so that only a word
// longer than a row is cut; the blanks at such a break are left out.
class RowLayer {
public:
    RowLayer(PageCutter& cutter, bool wrap) : cutter_(cutter), wrap_(wrap) {}
    // True when the next cell lies past the row and no wrap may take it to the next.
    bool overflows() const { return !wrap_ && row_.size() == std::size_t(LineLength); }
    void lay(char byte) {
        if (byte == ' ' && afterBreak_) return;
        afterBreak_ = false;
        if (row_.size() < std::size_t(LineLength)) {
            row_ += byte;
        } else if (byte == ' ') {
            endRow(true);   // the break at this very blank
        } else {
            breakRow();
            row_ += byte;
        }
    }
    void layTab() {
        afterBreak_ = false;
        if (row_.size() == std::size_t(LineLength)) endRow(false);
        row_.append(TabWidth - row_.size() % TabWidth, ' ');
    }
    // The last row, unless the line broke at a blank with nothing after it.
    void finish() {
        if (!row_.empty() || !afterBreak_) cutter_.addLine(row_);
    }

private:
    static constexpr std::size_t TabWidth = 8;
    // The row as a line of the page; `atBlank` when the line breaks at a blank.
    void endRow(bool atBlank) {
        cutter_.addLine(row_);
        row_.clear();
        afterBreak_ = atBlank;
    }
    void breakRow() {
        const std::size_t blank = row_.find_last_of(' ');
        if (blank == std::string::npos || row_.find_first_not_of(' ') > blank) return endRow(false);
        cutter_.addLine(row_.substr(0, blank));
        row_.erase(0, blank + 1);
    }

    PageCutter& cutter_;
    bool wrap_;
    std::string row_;
    bool afterBreak_ = false;   // a wrap just broke the line at a blank
};

bool refuse(TextPages& out, TextFault fault, std::string error) {
    out.fault = fault;
    out.error = std::move(error);
    return false;
}

// A byte that no UTF-8 text holds: a malformed sequence, or a NUL (as UTF-16 without its mark
// has in every other byte).
bool notUtf8(const std::string& line, std::size_t at, char32_t ch) {
    return ch == 0 || (ch == 0xFFFD && line.compare(at, 3, "\xEF\xBF\xBD") != 0);
}

// One line of the text in code page 437, laid into rows; false, with the error set, when it
// does not fit.
bool cutLine(const std::string& line, int lineNumber, bool wrap, bool replace, TextPages& out,
             PageCutter& cutter) {
    RowLayer rows(cutter, wrap);
    int column = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t at = pos;
        const char32_t ch = decodeUtf8(line, pos);
        const auto where = [&] { return position(lineNumber, column); };
        ++column;
        if (notUtf8(line, at, ch))
            return refuse(out, TextFault::NotUtf8, where() + "not UTF-8: save it as UTF-8");
        if (rows.overflows())
            return refuse(out, TextFault::LongLine, where() + "the line is longer than " +
                                                        std::to_string(LineLength) + " characters");
        if (ch == U'\t') {
            rows.layTab();
            continue;
        }
        // The pictures of the bytes no cell holds are characters the page cannot hold either.
        const int glyph = cp437FromGlyph(ch);
        const bool picture = glyph >= 0 && cellCannotHold(static_cast<unsigned char>(glyph));
        const int code = picture ? -1 : glyph;
        if (code < 0 && !replace)
            return refuse(out, TextFault::UnknownCharacter,
                          where() + codePointName(ch) +
                              (picture ? " is a picture the page cannot hold"
                                       : " is not in code page 437"));
        if (code < 0) ++out.replaced;
        rows.lay(static_cast<char>(code < 0 ? '?' : code));
    }
    rows.finish();
    return true;
}

std::uint16_t unitAt(std::string_view bytes, std::size_t i, bool bigEndian) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const int high = bigEndian ? byte(i) : byte(i + 1), low = bigEndian ? byte(i + 1) : byte(i);
    return static_cast<std::uint16_t>(high << 8 | low);
}

// The text as UTF-8 without a mark: UTF-8 as it is, UTF-16 after its mark (either byte order)
// converted into `converted`; a UTF-16 text's odd last byte is left out.
std::string_view utf8OfText(std::string_view bytes, std::string& converted) {
    if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        return bytes.substr(ByteOrderMark.size());
    const bool little = bytes.substr(0, 2) == "\xFF\xFE", big = bytes.substr(0, 2) == "\xFE\xFF";
    if (!little && !big) return bytes;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) units += char16_t(unitAt(bytes, i, big));
    converted = utf8FromUtf16(units);
    return converted;
}

}  // namespace

std::string codePointName(char32_t ch) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
    return name;
}

void appendPageText(std::string& out, std::string_view page, bool first) {
    if (!first) (out += PageBreak) += '\n';
    const std::size_t start = out.size();
    out.resize(start + LinesPerPage * (LineLength * 3 + 1));   // three bytes a glyph at most
    char* to = out.data() + start;
    for (int line = 0; line < LinesPerPage; ++line)
        to = appendLine(page.substr(line * LineLength, LineLength), to);
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string textOfPages(const std::vector<std::string>& pages) {
    std::string text;
    for (std::size_t p = 0; p < pages.size(); ++p) appendPageText(text, pages[p], p == 0);
    return text;
}

TextPages pagesOfText(const std::string& bytes, bool wrap, bool replace) {
    TextPages out;
    PageCutter cutter;
    std::string converted;
    std::string_view rest = utf8OfText(bytes, converted);
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        // A line ends at LF, CR LF, or a lone CR (as older Mac tools write them).
        const std::size_t end = rest.find_first_of("\r\n");
        std::string line(rest.substr(0, end));
        const bool crLf = end != std::string_view::npos && rest.substr(end, 2) == "\r\n";
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + (crLf ? 2 : 1));
        if (line == PageBreak) {
            cutter.endTextPage();
            continue;
        }
        if (!cutLine(line, lineNumber, wrap, replace, out, cutter)) return out;
    }
    out.pages = cutter.finish(out.longPages);
    return out;
}
