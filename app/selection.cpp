#include "app/selection.h"

#include <algorithm>
#include <optional>

#include "display/window.h"

namespace {

bool isPrevCaret(const AppState& s, int col, int row) {
    return col == s.prevCaretCol && row == s.prevCaretRow;
}

void redrawCell(const AppState& s, int col, int row) {
    locate(row, col);
    if (row == 1) setColour(StatusColour, std::nullopt);
    setColour(std::nullopt, redrawnBackground(cellColour(col, row), s.shiftHeld, s.ctrlHeld,
                                              isPrevCaret(s, col, row)));
    printText(std::string(1, static_cast<char>(cellChar(col, row))));
    setColour(std::nullopt, PaperColour);
}

}  // namespace

// With Shift or Ctrl held a cell keeps its own background unless it shows the caret's colours:
// there the cell the caret stood on before the key takes the mark of the held modifier (Ctrl's
// when both are held), and an older caret goes back to the paper in force. So a cell whose caret
// colours the key printed over (a typed cell) keeps the paper it was typed on.
std::optional<Colour> redrawnBackground(Colour cellBackground, bool shiftHeld, bool ctrlHeld,
                                        bool prevCaret) {
    if (!shiftHeld && !ctrlHeld) return std::nullopt;
    if (cellBackground != TextColour) return cellBackground;
    if (!prevCaret) return std::nullopt;
    return ctrlHeld ? CtrlMarkColour : ShiftMarkColour;
}

// Rows 15 up to 1, each left to right. Without Shift or Ctrl every background ends as paper.
void redrawPage(AppState& s) {
    for (int row = PageLastRow; row >= 1; --row)
        for (int col = 1; col <= ScreenCols; ++col) redrawCell(s, col, row);
}

namespace {

// The characters of the page's cells that are not paper, line by line from the top. The caret
// cell counts, its background being TextColour. Each cell is located as it is read, so a
// collection leaves the text cursor on the page's last cell.
std::string markedText() {
    std::string text;
    for (int row = PageFirstRow; row <= PageLastRow; ++row)
        for (int col = PageFirstCol; col <= PageLastCol; ++col) {
            locate(row, col);
            if (cellColour(col, row) != PaperColour) text += static_cast<char>(cellChar(col, row));
        }
    return text;
}

std::string withoutOuterBlanks(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void collectMarks(AppState& s) {
    if (s.shiftHeld) s.copyText = markedText();
    s.ctrlMarked = false;
    if (s.ctrlHeld) {
        s.copyText = withoutOuterBlanks(markedText());
        s.ctrlMarked = true;
    }
}

void copyMarks(AppState& s) {
    copyToClipboard(s.copyText);
    if (s.ctrlMarked) s.runState = RunState::QuitAfterCopy;
}

void copyToClipboard(const std::string& text) {
    putClipboardText(text);
    tellReaders(ReaderNews::Copied, static_cast<int>(text.size()));
}

std::string clipboardText() {
    std::string dictated;
    return takeDictatedText(dictated) ? dictated : clipboardText437();
}
