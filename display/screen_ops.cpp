// The application's view of the open window's screen. Drawing takes the screen lock;
// locate, setColour, the cursor queries and the read-backs do not.
#include "display/cell_screen.h"
#include "display/display_state.h"
#include "display/platform.h"
#include "display/window.h"

namespace {
NewsKind newsKindOf(ReaderNews news) {
    switch (news) {
    case ReaderNews::HelpPage: return NewsKind::HelpPage;
    case ReaderNews::NotSaved: return NewsKind::NotSaved;
    case ReaderNews::Saved: return NewsKind::Saved;
    case ReaderNews::Copied: break;
    }
    return NewsKind::Copied;
}

// Nobody takes the news while the window layer is not told; a few are all a key makes.
void keepNews(DisplayState& d, const News& news) {
    constexpr std::size_t MostKept = 16;
    if (d.news.size() >= MostKept) d.news.erase(d.news.begin());
    d.news.push_back(news);
}

// A reader hears "help page" where F1 drew one, else the page's number where it changed.
void tellPage(DisplayState& d, int page) {
    const bool help = d.helpNext;
    d.helpNext = false;
    if (help) return keepNews(d, News{NewsKind::HelpPage});
    if (d.caret.page > 0 && page != d.caret.page) keepNews(d, News{NewsKind::PageTurned, page});
}

CellScreen* openScreen() {
    auto& screen = displayState().screen;
    return screen ? &*screen : nullptr;
}
}  // namespace

void setTextGrid(int cols, int rows) {
    ScreenLockGuard lock;
    if (CellScreen* s = openScreen()) s->setTextGrid(cols, rows);
}

void setColour(const std::optional<Colour>& foreground, const std::optional<Colour>& background) {
    if (CellScreen* s = openScreen()) s->setColour(foreground, background);
}

void locate(int row, int col) {
    if (CellScreen* s = openScreen()) s->locate(row, col);
}

void printText(std::string_view text, bool newline) {
    ScreenLockGuard lock;
    if (CellScreen* s = openScreen()) s->printText(text, newline);
}

void showCaretCell(int col, int row, int page) {
    ScreenLockGuard lock;
    DisplayState& d = displayState();
    if (d.readersListen) tellPage(d, page);
    d.caret = {col, row, page};
    ++d.caretDraws;
    // The caret's row goes to the window again, so the window layer hears of it at once.
    if (d.caretWatched && d.screen) d.screen->markCellRowChanged(row);
}

void tellReaders(ReaderNews news, int count) {
    ScreenLockGuard lock;
    DisplayState& d = displayState();
    if (news == ReaderNews::NotSaved || news == ReaderNews::Saved)
        d.saveMarkShown = news == ReaderNews::NotSaved;
    if (!d.readersListen) return;
    if (news == ReaderNews::HelpPage) {
        d.helpNext = true;   // told with the caret's draw, in place of the page's number
        return;
    }
    keepNews(d, News{newsKindOf(news), count});
    if (d.screen) d.screen->markCellRowChanged(1);   // the status row, where `!` shows
}

void showScreen() {
    ScreenLockGuard lock;
    showDrawnRows();
}

void printNumber(double value, bool newline) {
    ScreenLockGuard lock;
    if (CellScreen* s = openScreen()) s->printNumber(value, newline);
}

int cursorRow() {
    CellScreen* s = openScreen();
    return s ? s->cursorRow() : 0;
}

int cursorCol() {
    CellScreen* s = openScreen();
    return s ? s->cursorCol() : 0;
}

int cellChar(int col, int row) {
    CellScreen* s = openScreen();
    return s ? s->cellChar(col, row) : 0;
}

Colour cellColour(int col, int row) {
    CellScreen* s = openScreen();
    return s ? s->cellColour(col, row) : 0;
}
