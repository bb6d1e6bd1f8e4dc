#include "notes/page_text.h"

#include <cstdio>
#include <string_view>

#include "display/cp437.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string lineText(std::string_view bytes) {
    std::string text;
    for (char c : bytes) appendUtf8(text, glyphFromCp437(static_cast<unsigned char>(c)));
    std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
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

std::string textOfPages(const std::vector<std::string>& pages) {
    std::string text;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) text += std::string(PageBreak) + "\n";
        for (int line = 0; line < LinesPerPage; ++line)
            text += lineText(std::string_view(pages[p]).substr(line * LineLength, LineLength)) + "\n";
    }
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
