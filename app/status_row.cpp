#include "app/status_row.h"

#include "app/note_file.h"
#include "display/window.h"

#include <optional>
#include <string>

namespace {

constexpr int StatusRow = 1;
constexpr int MarkCols[] = {2, 27};   // the on-top marks
constexpr int CounterCol = 13;        // a blank, the page number's digits, a blank
constexpr int SaveMarkCol = 1;        // `!` while the page on the screen is not in the file
// The blanks over a hidden counter, from column 13. The counter is printNumber's blank, the
// digits and a trailing blank, so six blanks wipe a page number of up to five digits. Home
// blanks five at once (up to four digits); the pass's six follow in the same pass.
constexpr int PassBlanks = 6;
constexpr int HomeBlanks = 5;


// The counter at column 13: printNumber's blank, the digits, a blank. Row 1 prints end with a
// line end, which moves the text cursor to row 2 and changes no cell.
void printCounter(const AppState& s) {
    locate(StatusRow, CounterCol);
    printNumber(double(pageOfRecord(s.pageRecord)));
    printText(" ", true);
}

void blankCounter(int width) {
    locate(StatusRow, CounterCol);
    printText(std::string(width, ' '), true);
}

// The `!` in the page's colours, where nothing else is drawn; its blank only where it was.
void drawSaveMark(AppState& s) {
    const bool unsaved = noteFileUnsaved(s);
    if (!unsaved && !s.saveMarkShown) return;
    if (unsaved != s.saveMarkShown) tellReaders(unsaved ? ReaderNews::NotSaved : ReaderNews::Saved);
    s.saveMarkShown = unsaved;
    setColour(TextColour, PaperColour);
    locate(StatusRow, SaveMarkCol);
    printText(s.saveMarkShown ? "!" : " ", true);
}

}  // namespace

void drawStatusRow(AppState& s) {
    drawSaveMark(s);
    if (s.topMode == TopMode::OnTop) {
        setColour(StatusColour, std::nullopt);
        for (int col : MarkCols) {
            locate(StatusRow, col);
            printText("*", true);
        }
        setColour(TextColour, std::nullopt);
    }
    if (s.counterShown) {
        setColour(StatusColour, std::nullopt);
        printCounter(s);
        setColour(TextColour, std::nullopt);
    } else {
        blankCounter(PassBlanks);
    }
}

// The colours in force here are the page's; the pass's status row redraw recolours it.
void toggleCounter(AppState& s) {
    s.counterShown = !s.counterShown;
    if (s.counterShown) printCounter(s);
    else blankCounter(HomeBlanks);
}
