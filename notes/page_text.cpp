#include "notes/page_text.h"

#include <cstdio>
#include <string_view>

#include "display/cp437.h"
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

std::string codePoint(char32_t ch) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ch));
    return name;
}

// Collects lines into pages of 14 lines of 24 bytes.
class PageCutter {
public:
    void addLine(const std::string& bytes) {
        if (lines_ == LinesPerPage) endPage();
        current_ += bytes + std::string(LineLength - bytes.size(), ' ');
        ++lines_;
    }
    void endPage() {
        current_.resize(LinesPerPage * LineLength, ' ');
        pages_.push_back(current_);
        current_.clear();
        lines_ = 0;
    }
    std::vector<std::string> finish() {
        if (lines_ > 0 || pages_.empty()) endPage();
        return std::move(pages_);
    }

private:
    std::vector<std::string> pages_;
    std::string current_;
    int lines_ = 0;
};

// One line of the text in code page 437, cut into lines of 24 when wrapping; false, with the
// error set, when it does not fit.
bool cutLine(const std::string& line, int lineNumber, bool wrap, bool replace, TextPages& out,
             PageCutter& cutter) {
    std::string bytes;
    int column = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        char32_t ch = decodeUtf8(line, pos);
        ++column;
        if (int(bytes.size()) == LineLength && !wrap) {
            out.fault = TextFault::LongLine;
            out.error = position(lineNumber, column) + "the line is longer than " +
                        std::to_string(LineLength) + " characters";
            return false;
        }
        int code = cp437FromGlyph(ch);
        if (code < 0 && !replace) {
            out.fault = TextFault::UnknownCharacter;
            out.error = position(lineNumber, column) + codePoint(ch) + " is not in code page 437" +
                        (ch == 0xFFFD ? " (or the text is not UTF-8)" : "");
            return false;
        }
        if (code < 0) ++out.replaced;
        if (int(bytes.size()) == LineLength) {
            cutter.addLine(bytes);
            bytes.clear();
        }
        bytes += static_cast<char>(code < 0 ? '?' : code);
    }
    cutter.addLine(bytes);
    return true;
}

}  // namespace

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

TextPages pagesOfText(const std::string& utf8, bool wrap, bool replace) {
    TextPages out;
    PageCutter cutter;
    std::string_view rest = utf8;
    if (rest.substr(0, ByteOrderMark.size()) == ByteOrderMark) rest.remove_prefix(ByteOrderMark.size());
    for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
        std::size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == PageBreak) {
            cutter.endPage();
            continue;
        }
        if (!cutLine(line, lineNumber, wrap, replace, out, cutter)) return out;
    }
    out.pages = cutter.finish();
    return out;
}
