/*
 * Searches and lists the pages of a data file as text, without holding more than a page's lines at
 * a time. Both public functions open the file, pass a callback to one shared page loop, and write
 * results to m.out while pages are still being read. Lines found before a failed read are
 * therefore already out when textWritten gets the read's result. Searching compares Unicode code
 * points, but prints the lines as export gives them.
 */
#include "notes/browse.h"

#include <functional>
#include <ostream>
#include <vector>

#include "display/cp437.h"
#include "notes/page_text.h"
#include "records/note_records.h"
#include "records/page_reader.h"
#include "records/utf8.h"

namespace {

// A page's 14 lines as export writes them.
std::vector<std::string> linesOfPage(const std::string& lines) {
    const std::string text = textOfPages({lines});
    std::vector<std::string> out;
    // Only text ended by a line feed becomes a line; anything after the last one is dropped.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(text.substr(at, end - at));
    return out;
}

// Hands every page's number and lines to `each`, a page at a time as export reads them; false
// when a read failed.
bool eachPage(std::FILE* f, long long size,
              const std::function<void(long long, const std::vector<std::string>&)>& each) {
    PageStream pages(f, size);
    // Pages count from 1 in file order.
    long long k = 0;
    for (std::string_view bytes; pages.next(bytes);)
        each(++k, linesOfPage(pageFromBytes(bytes).lines));
    return !pages.failed();
}

std::u32string unicodeOf(const std::string& utf8) {
    std::u32string text;
    // decodeUtf8 moves pos on; the loop has no other step.
    for (std::size_t pos = 0; pos < utf8.size();) text += decodeUtf8(utf8, pos);
    return text;
}

// True when `wanted` starts in `line` (or at its end) and runs on into `next`, the line end
// read as a blank.
bool runsOn(const std::u32string& line, const std::u32string& next, const std::u32string& wanted) {
    if (wanted.empty()) return false;
    // The earliest start whose match reaches the added blank: for a line of 24 and a wanted text
    // of 5 it is 20, covering 20 to 24. Earlier starts lie wholly inside the line.
    const std::size_t from = line.size() + 1 > wanted.size() ? line.size() + 1 - wanted.size() : 0;
    const std::size_t at = (line + U' ' + next).find(wanted, from);
    // A start at line.size() is the blank itself; a later one lies wholly in the next line, which
    // gets its own turn.
    return at != std::u32string::npos && at <= line.size();
}

// Why no line, nor a line running on into the next, can ever hold `text`; "" when one can.
std::string whyNoLineHolds(const std::u32string& text, bool ignoreCase) {
    for (char32_t c : text) {
        const bool shown = cp437FromGlyph(c) >= 0 ||
                           (ignoreCase && cp437FromGlyph(foldedCase(std::u32string(1, c))[0]) >= 0);
        if (!shown) return codePointName(c) + " is not in code page 437";
    }
    // The length of the current run without blanks. Such a run cannot cross a line end, since that
    // reads as a blank.
    std::size_t word = 0;
    for (char32_t c : text)
        if ((word = c == U' ' ? 0 : word + 1) > std::size_t(LineLength))
            return "a word of it is longer than a line (" + std::to_string(LineLength) +
                   " characters)";
    if (text.size() > 2 * std::size_t(LineLength) + 1)
        return "it is longer than two lines (" + std::to_string(2 * LineLength + 1) +
               " characters with the line end)";
    return "";
}

}  // namespace

int findNotes(const std::string& text, const std::string& dataPath, bool ignoreCase, Messages m) {
    const std::u32string asked = unicodeOf(text);
    // Comes before the file is opened, so an impossible text gives ExitNotFound even where the
    // file cannot be opened.
    if (std::string why = whyNoLineHolds(asked, ignoreCase); !why.empty())
        return failWith(m, ExitNotFound, "no line can hold " + text + ": " + why);
    File data;
    if (int code = openDataFile(dataPath, m, data)) return code;
    const auto comparable = [&](const std::string& s) {
        return ignoreCase ? foldedCase(unicodeOf(s)) : unicodeOf(s);
    };
    const std::u32string wanted = ignoreCase ? foldedCase(asked) : asked;
    bool found = false;
    const bool read = eachPage(data.f, fileSize(data.f), [&](long long k, const auto& lines) {
        std::vector<std::u32string> seen;
        for (const std::string& line : lines) seen.push_back(comparable(line));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool alone = seen[i].find(wanted) != std::u32string::npos;
            // The last line of a page has no next one, so no match runs over from page to page.
            const bool across = !alone && i + 1 < lines.size() && runsOn(seen[i], seen[i + 1], wanted);
            if (!alone && !across) continue;
            m.out << k << ':' << i + 1 << ':' << lines[i] << (across ? " " + lines[i + 1] : "")
                  << '\n';
            found = true;
        }
    });
    return textWritten(read, dataPath, m, found ? ExitDone : ExitNotFound);
}

int listNotes(const std::string& dataPath, Messages m) {
    File data;
    if (int code = openDataFile(dataPath, m, data)) return code;
    const long long size = fileSize(data.f);
    const long long shown = pageOfRecord(readHeaderRecord(data.f, size).shownRecord);
    // Digits of the page count, to align the numbers: with 12 pages the width is 2 and page 3 gets
    // one blank before it.
    const int width = static_cast<int>(std::to_string(pagesIn(size)).size());
    const bool read = eachPage(data.f, size, [&](long long k, const auto& lines) {
        std::string first;
        for (const std::string& line : lines) {
            const std::size_t text = line.find_first_not_of(' ');
            // Once set, first stays, so later lines of the page are passed over; a blank page
            // leaves it empty and shows just its number.
            if (first.empty() && text != std::string::npos) first = line.substr(text);
        }
        const std::string number = std::to_string(k);
        m.out << (k == shown ? '*' : ' ') << ' ' << std::string(width - number.size(), ' ')
              << number << (first.empty() ? "" : "  " + first) << '\n';
    });
    return textWritten(read, dataPath, m);
}
