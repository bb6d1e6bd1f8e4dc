/*
 * Turns a cell screen into text that can be walked by offset, and turns offsets back into cells.
 * gridText, gridLength, offsetOfCell and cellsOfSpan rest on one layout, rows of equal length with
 * CR LF between them, so a change to lineStride or to the joining must reach all four. The
 * movement functions take such a text and find their boundaries with isUnitStart, through
 * nextStart and previousStart. The mark functions scan cell colours and answer in the same
 * offsets. The rest searches a text, words names and news, and recolours pixel rows; no state is
 * kept between calls.
 */
#include "display/page_access.h"

#include <algorithm>

#include "display/cp437.h"
#include "records/utf8.h"

namespace {

constexpr Colour ShownBits = 0x00FFFFFF;

int lineStride(const PageArea& area) { return area.cols + 2; }   // a line and its CR LF

char16_t glyphOf(const CellScreen& screen, int col, int row) {
    return static_cast<char16_t>(glyphFromCp437(static_cast<std::uint8_t>(screen.cellChar(col, row))));
}

std::u16string lineText(const CellScreen& screen, const PageArea& area, int row) {
    std::u16string line;
    for (int c = 0; c < area.cols; ++c) line += glyphOf(screen, area.firstCol + c, row);
    return line;
}

// Steps before it tests, so a call made on a unit start goes on to the following one. From the end
// of the text the step gives length + 1, which min brings back.
int nextStart(const std::u16string& text, int offset, TextUnit unit) {
    const int length = static_cast<int>(text.size());
    do ++offset;
    while (offset < length && !isUnitStart(text, offset, unit));
    return std::min(offset, length);
}

// The mirror of nextStart: it leaves the offset it is given even when that is a start, and max
// turns the -1 reached from offset 0 back into 0.
int previousStart(const std::u16string& text, int offset, TextUnit unit) {
    do --offset;
    while (offset > 0 && !isUnitStart(text, offset, unit));
    return std::max(offset, 0);
}

int unitStartAtOrBefore(const std::u16string& text, int offset, TextUnit unit) {
    return isUnitStart(text, offset, unit) ? offset : previousStart(text, offset, unit);
}

bool isBlank(char16_t ch) { return ch == u' ' || ch == u'\r' || ch == u'\n'; }

}  // namespace

std::u16string pageValue(const CellScreen& screen, const PageArea& area) {
    std::u16string value;
    for (int r = 0; r < area.rows; ++r) {
        std::u16string line = lineText(screen, area, area.firstRow + r);
        // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased and the row stays as an empty line.
        line.erase(line.find_last_not_of(u' ') + 1);
        if (r > 0) value += u"\r\n";
        value += line;
    }
    return value;
}

std::u16string gridText(const CellScreen& screen, const PageArea& area) {
    std::u16string text;
    for (int r = 0; r < area.rows; ++r) {
        if (r > 0) text += u"\r\n";
        text += lineText(screen, area, area.firstRow + r);
    }
    return text;
}

// The last row has no CR LF after it, hence the 2 taken off: 2 rows of 3 cells give 2 * 5 - 2 = 8.
int gridLength(const PageArea& area) { return area.rows * lineStride(area) - 2; }

// The clamp keeps the result on a cell, never on a CR or LF. With the page at column 2, row 3 and
// 10 columns wide, cell (4, 5) gives 2 * 12 + 2 = 26.
int offsetOfCell(const PageArea& area, int col, int row) {
    col = std::clamp(col, area.firstCol, area.firstCol + area.cols - 1);
    row = std::clamp(row, area.firstRow, area.firstRow + area.rows - 1);
    return (row - area.firstRow) * lineStride(area) + (col - area.firstCol);
}

std::vector<CellRun> cellsOfSpan(const PageArea& area, TextSpan span) {
    std::vector<CellRun> runs;
    for (int r = 0; r < area.rows; ++r) {
        const int lineStart = r * lineStride(area);
        const int first = std::max(span.start, lineStart);
        // Cutting at the last cell leaves out the CR LF. With 3 columns the span 2 to 8 gives one
        // cell of the first row and three of the second; offsets 3 and 4 give none.
        const int last = std::min(span.end, lineStart + area.cols);
        if (first < last) runs.push_back({area.firstRow + r, area.firstCol + first - lineStart, last - first});
    }
    return runs;
}

int offsetAtPoint(const PageArea& area, int x, int y) {
    // Division rounds towards zero, so -3 would land in column 1 like a point inside it; negative
    // points take 0 instead, which offsetOfCell clamps to the page's edge.
    const int col = x < 0 ? 0 : x / area.cellWidth + 1;
    const int row = y < 0 ? 0 : y / area.cellHeight + 1;
    return offsetOfCell(area, col, row);
}

bool isUnitStart(const std::u16string& text, int offset, TextUnit unit) {
    // Both ends of the text count as starts for each unit, which is what gives Page its only two
    // boundaries.
    if (offset <= 0 || offset >= static_cast<int>(text.size())) return true;
    const char16_t before = text[offset - 1], at = text[offset];
    const bool lineStart = before == u'\n';
    switch (unit) {
    case TextUnit::Character: return !(before == u'\r' && at == u'\n');
    // A line's first cell starts a word even when it is blank, and a CR never starts one, so a
    // line end belongs to the word before it. In "ab  cd" the word starts are 0, 4 and the end, 6.
    case TextUnit::Word: return lineStart || (!isBlank(at) && before == u' ');
    case TextUnit::Line: return lineStart;
    case TextUnit::Page: return false;
    }
    return false;
}

TextSpan enclosingUnit(const std::u16string& text, TextSpan span, TextUnit unit) {
    const int length = static_cast<int>(text.size());
    int at = std::clamp(span.start, 0, length);
    // The end of the text counts as a start but holds no unit, so the last real one is taken. An
    // empty text gives the span 0 to 0.
    if (at == length && length > 0) at = previousStart(text, length, unit);
    const int start = unitStartAtOrBefore(text, at, unit);
    return {start, nextStart(text, start, unit)};
}

int moveEndpoint(const std::u16string& text, TextSpan& span, bool start, TextUnit unit, int count) {
    const int length = static_cast<int>(text.size());
    int at = start ? span.start : span.end;
    int moved = 0;
    // From inside a unit the first step only reaches the next start, yet counts as one. In "ab cd"
    // five words forwards from 1 go to 3, then 5, and 2 is returned.
    for (; count > 0 && at < length; --count, ++moved) at = nextStart(text, at, unit);
    for (; count < 0 && at > 0; ++count, --moved) at = previousStart(text, at, unit);
    if (start) {
        span.start = at;
        span.end = std::max(span.end, at);
    } else {
        span.end = at;
        span.start = std::min(span.start, at);
    }
    return moved;
}

int moveSpan(const std::u16string& text, TextSpan& span, TextUnit unit, int count) {
    if (span.start == span.end) {
        const int moved = moveEndpoint(text, span, true, unit, count);
        // A move backwards leaves the old end behind, so the range must be closed again here.
        span.end = span.start;
        return moved;
    }
    const int length = static_cast<int>(text.size());
    int at = unitStartAtOrBefore(text, span.start, unit);
    int moved = 0;
    // Stops on the last unit's start, not at the text's end, because a range that was not empty
    // must still hold a unit. Even when nothing moves, the span is widened or cut to the unit at
    // its start.
    for (; count > 0 && nextStart(text, at, unit) < length; --count, ++moved)
        at = nextStart(text, at, unit);
    for (; count < 0 && at > 0; ++count, --moved) at = previousStart(text, at, unit);
    span = {at, nextStart(text, at, unit)};
    return moved;
}

std::vector<TextSpan> markedSpans(const CellScreen& screen, const PageArea& area,
                                  const MarkColours& marks) {
    std::vector<TextSpan> spans;
    bool inRun = false;
    for (int r = area.firstRow; r < area.firstRow + area.rows; ++r) {
        for (int c = area.firstCol; c < area.firstCol + area.cols; ++c) {
            const Colour bg = screen.cellColour(c, r);
            const bool marked = bg == marks.shift || bg == marks.ctrl;
            const int offset = offsetOfCell(area, c, r);
            // inRun outlives the row, so the end jumps over the CR LF: with 3 columns, marked
            // cells at offsets 2 and 5 make the one span 2 to 6.
            if (marked && inRun) spans.back().end = offset + 1;
            if (marked && !inRun) spans.push_back({offset, offset + 1});
            inRun = marked;
        }
    }
    return spans;
}

TextSpan caretSpan(const PageArea& area, int col, int row) {
    const int offset = offsetOfCell(area, col, row);
    return {offset, offset};
}

PageSelection copiedSelection(const CellScreen& screen, const PageArea& area,
                              const MarkColours& marks, Colour paper, int caretCol, int caretRow) {
    PageSelection selection;
    bool anyMark = false, ctrl = false, inRun = false;
    for (int r = area.firstRow; r < area.firstRow + area.rows; ++r) {
        for (int c = area.firstCol; c < area.firstCol + area.cols; ++c) {
            const Colour bg = screen.cellColour(c, r);
            anyMark = anyMark || bg == marks.shift || bg == marks.ctrl;
            ctrl = ctrl || bg == marks.ctrl;
            const bool taken = bg != paper;
            const int offset = offsetOfCell(area, c, r);
            if (taken && inRun) selection.spans.back().end = offset + 1;
            if (taken && !inRun) selection.spans.push_back({offset, offset + 1});
            inRun = taken;
        }
    }
    // The caret's cell is off the paper too, so without a mark its run must be thrown away.
    if (!anyMark) return {};
    auto& spans = selection.spans;
    if (ctrl) {
        // The spans' offsets index the grid text; pageValue, with its shortened lines, would not
        // match them.
        const std::u16string text = gridText(screen, area);
        while (!spans.empty() && text[spans.front().start] == u' ')
            if (++spans.front().start == spans.front().end) spans.erase(spans.begin());
        while (!spans.empty() && text[spans.back().end - 1] == u' ')
            if (--spans.back().end == spans.back().start) spans.pop_back();
    }
    const int caret = offsetOfCell(area, caretCol, caretRow);
    selection.activeAtStart = !spans.empty() && spans.front().start == caret;
    return selection;
}

int findText(const std::u16string& text, std::u16string wanted, bool backward, bool ignoreCase) {
    // An empty search text would otherwise be found anywhere by find and rfind.
    if (wanted.empty() || wanted.size() > text.size()) return -1;
    std::u16string within = text;
    if (ignoreCase) {
        // Folding puts one unit in the place of one, so an offset found in the folded copy holds
        // in the text itself.
        for (char16_t& ch : within) ch = static_cast<char16_t>(foldedCase(char32_t(ch)));
        for (char16_t& ch : wanted) ch = static_cast<char16_t>(foldedCase(char32_t(ch)));
    }
    const std::size_t at = backward ? within.rfind(wanted) : within.find(wanted);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

namespace {

std::u16string decimalDigits(int n) {
    std::u16string digits;
    // The body runs once before the test, so 0 gives "0". Digits go in at the front, 120 growing
    // as "0", "20", "120"; n must not be negative.
    do digits.insert(digits.begin(), char16_t(u'0' + n % 10));
    while ((n /= 10) > 0);
    return digits;
}

}  // namespace

std::u16string noteName(const std::string& title, int page, bool unsaved) {
    std::u16string name = utf16FromUtf8(title);
    if (page > 0) name += u", page " + decimalDigits(page);
    if (unsaved) name += u", not saved";
    return name;
}

std::u16string newsWords(const News& news) {
    switch (news.kind) {
    case NewsKind::PageTurned: return u"page " + decimalDigits(news.count);
    case NewsKind::HelpPage: return u"help page";
    case NewsKind::NotSaved: return u"not saved";
    case NewsKind::Saved: return u"saved";
    case NewsKind::OnTop: return u"always on top";
    case NewsKind::Ordinary: return u"ordinary window";
    case NewsKind::Copied: break;
    }
    return u"copied " + decimalDigits(news.count) +
           (news.count == 1 ? u" character" : u" characters");
}

namespace {

struct CellLook {
    Colour foreground, background;
};

// The tests run in order, so where two of the note's colours are equal the earlier one decides.
// Writing in a marked cell becomes highlight text, to go with the highlight behind it.
Colour contrastOf(Colour colour, bool markedCell, const NoteColours& note,
                  const ContrastColours& system) {
    if (colour == note.marks.shift || colour == note.marks.ctrl) return system.highlight;
    if (colour == note.text) return markedCell ? system.highlightText : system.windowText;
    if (colour == note.status) return system.windowText;
    if (colour == note.paper) return system.window;
    return colour;
}

// Flips the lowest red bit when the colour meets the key: 0xFF00FF becomes 0xFE00FF. The key must
// have nothing above its low 24 bits, or the comparison cannot match.
Colour offKey(Colour colour, Colour key) {
    colour &= ShownBits;
    return colour == key ? colour ^ 0x010000 : colour;
}

Colour mappedPixel(Colour pixel, const CellLook& cell, const CellLook& shown, bool marked,
                   const NoteColours& note, const ContrastColours& system) {
    if (pixel == cell.foreground) return shown.foreground;
    if (pixel == cell.background) return shown.background;
    // A pixel in neither of its cell's recorded colours is judged by its own value, so the note's
    // colours are still mapped and others stay, apart from the step off the key.
    return offKey(contrastOf(pixel, marked, note, system), note.key);
}

}  // namespace

void contrastPixels(const CellScreen& screen, const NoteColours& note,
                    const ContrastColours& system, int first, int last, std::uint32_t* out) {
    const int width = screen.width(), cols = std::max(screen.cols(), 1);
    // The lower bounds of 1 keep the divisions here and the row lookup below from dividing by
    // zero.
    const int cellWidth = width / cols, cellHeight = std::max(screen.height() / std::max(screen.rows(), 1), 1);
    for (int y = first; y <= last; ++y) {
        const std::uint32_t* from = screen.pixels() + std::size_t(y) * width;
        for (int c = 0; c < cols; ++c) {
            const int col = c + 1, row = y / cellHeight + 1;
            // Pixels are masked the same way before they are compared, so the unused top byte
            // cannot spoil a match.
            const CellLook cell{screen.cellForeground(col, row) & ShownBits,
                                screen.cellColour(col, row) & ShownBits};
            const bool marked = cell.background == note.marks.shift || cell.background == note.marks.ctrl;
            // Worked out once for each cell on a pixel row, so that most of the work is done
            // before the loop over its pixels.
            const CellLook shown{offKey(contrastOf(cell.foreground, marked, note, system), note.key),
                                 offKey(contrastOf(cell.background, marked, note, system), note.key)};
            for (int x = c * cellWidth; x < (c + 1) * cellWidth && x < width; ++x) {
                *out++ = mappedPixel(from[x] & ShownBits, cell, shown, marked, note, system);
            }
        }
    }
}
