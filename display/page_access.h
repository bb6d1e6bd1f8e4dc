// The page as assistive programs read it: its text, the cells behind each character, the
// units a reader moves by, the marks and the caret as ranges, the high-contrast look.
//
// Portable and stateless: every function reads a CellScreen (or a text made from one) and the
// page's place on it, which the caller gives (the window layer takes it from the records'
// layout). Callers hold the screen lock while they read a screen.
//
// Two texts are made of a page. The page's value is what a reader speaks: its lines with their
// trailing blanks dropped, joined by CR LF. The grid text is what a reader walks: every line
// whole (one character per cell), joined by CR LF, so an offset names one cell and every cell
// one offset. Both show each byte as the character the font draws for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/cell_screen.h"
#include "display/display_state.h"

// Where the page lies on the screen, in cells from (1, 1), and the size of one cell in the
// note's pixels.
struct PageArea {
    int firstCol, firstRow;   // the page's top-left cell
    int cols, rows;           // the page's size in cells
    int cellWidth, cellHeight;
};

// The two marks' background colours; the caret's cell is recognised by the caller's caret.
struct MarkColours {
    Colour shift, ctrl;
};

// A range of the grid text: offsets from 0, `end` past the last character; start == end is an
// empty range (a place between two characters).
struct TextSpan {
    int start = 0, end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

enum class TextUnit { Character, Word, Line, Page };

// A piece of one row: `count` cells from `col` on.
struct CellRun {
    int row, col, count;
    friend bool operator==(const CellRun&, const CellRun&) = default;
};

// ---- The texts.
std::u16string pageValue(const CellScreen& screen, const PageArea& area);
std::u16string gridText(const CellScreen& screen, const PageArea& area);
int gridLength(const PageArea& area);

// ---- Offsets and cells. A cell outside the page counts as the nearest cell of the page.
int offsetOfCell(const PageArea& area, int col, int row);
// The cells a range covers, one run per row, top first; the line ends cover none.
std::vector<CellRun> cellsOfSpan(const PageArea& area, TextSpan span);
// The offset of the cell under a point of the note's pixels (nearest cell of the page).
int offsetAtPoint(const PageArea& area, int x, int y);

// ---- Units, on a grid text. Characters are the cells and each line end (CR LF as one);
// a word runs from a non-blank after a blank (or a line's start) to the next such start; lines
// and the page are what they say.
bool isUnitStart(const std::u16string& text, int offset, TextUnit unit);
// The unit holding `span.start` (at the end of the text: the last unit).
TextSpan enclosingUnit(const std::u16string& text, TextSpan span, TextUnit unit);
// Moves one end (`start` or `end` of `span`) by `count` unit starts, forwards for count > 0;
// the text's ends count as unit starts. The other end follows where the two would cross.
// Returns how many units it moved (negative backwards).
int moveEndpoint(const std::u16string& text, TextSpan& span, bool start, TextUnit unit, int count);
// Moves the whole range by `count` units: an empty range stays empty at its new place, any
// other becomes the unit it lands on. Returns how many units it moved.
int moveSpan(const std::u16string& text, TextSpan& span, TextUnit unit, int count);

// ---- Marks and the caret.
// The marked cells (of either colour) as ranges in page order: a run of marked cells makes one
// range, across a line end where it goes on at the next row's first cell.
std::vector<TextSpan> markedSpans(const CellScreen& screen, const PageArea& area,
                                  const MarkColours& marks);
// The empty range before the caret's cell.
TextSpan caretSpan(const PageArea& area, int col, int row);

// The page's selection as a reader is told it while marks show: exactly the cells a copy takes
// (every cell of the page off the paper: the marks and the caret's cell), without the blank
// cells at either end where the Ctrl mark shows, as runs the way markedSpans makes them. The
// caret is at the start (`activeAtStart`) when its cell begins the first run, else at the end.
// No spans while nothing is marked.
struct PageSelection {
    std::vector<TextSpan> spans;
    bool activeAtStart = false;
};
PageSelection copiedSelection(const CellScreen& screen, const PageArea& area,
                              const MarkColours& marks, Colour paper, int caretCol, int caretRow);

// ---- Searching. Where `wanted` first (or with `backward` last) stands in `text`, from 0; -1
// where it does not, or is empty. `ignoreCase` folds as display/cp437.h's foldedCase does.
int findText(const std::u16string& text, std::u16string wanted, bool backward, bool ignoreCase);

// ---- What a reader is told beside the text, in the screen's words.
// The page's name: the window's title (UTF-8), the page's number, ", not saved" while `!` shows.
std::u16string noteName(const std::string& title, int page, bool unsaved);
// A change as a reader hears it: "page 3", "help page", "not saved", "saved", "always on top",
// "ordinary window", "copied 6 characters".
std::u16string newsWords(const News& news);

// ---- High contrast. The system's colours (0xRRGGBB) that the page is shown in.
struct ContrastColours {
    Colour windowText, window, highlightText, highlight;
};
struct NoteColours {
    Colour text, paper, status;
    MarkColours marks;
    Colour key;   // the see-through colour, which no shown pixel may take
};
// The colours shown for pixel rows first..last (inclusive) of the screen, row by row into
// `out`: each cell's foreground and background mapped by what they mean (writing and the
// status row as window text, paper as window, a mark as highlight text on highlight; the
// caret's swapped pair so stays swapped), any other pixel kept. A mapped colour equal to the
// key is moved one step off it. The cells' records are not touched.
void contrastPixels(const CellScreen& screen, const NoteColours& note,
                    const ContrastColours& system, int first, int last, std::uint32_t* out);
