// Marks (cell backgrounds only), the copy and paste of marked text, and the redraw after
// every key that applies and clears the marks.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"

// After every key: reprints rows 15 up to 1; with Shift or Ctrl held at the key it marks the
// cell the caret stood on before the key and keeps the other marks, otherwise it wipes them.
void redrawPage(AppState& s);
// The background redrawPage gives a cell that shows cellBackground; none where it keeps the
// paper in force. prevCaret: the caret stood on the cell before the key.
std::optional<Colour> redrawnBackground(Colour cellBackground, bool shiftHeld, bool ctrlHeld,
                                        bool prevCaret);
// After drawCaret, for every key: with Shift held copyText becomes the marked characters of
// the page; with Ctrl held the same without outer blanks, and ctrlMarked follows Ctrl.
void collectMarks(AppState& s);
// Ctrl+Insert and Ctrl+C: copyText to the clipboard; right after a Ctrl key it ends the note.
void copyMarks(AppState& s);
// The clipboard as code page 437 text. Nothing is tested or reported.
void copyToClipboard(const std::string& text);
std::string clipboardText();
// Shift+Insert and Ctrl+Shift+V (paste.cpp): the clipboard's text over the page from the
// caret, line by line as the text breaks it: a line end goes on at column 3 of the next row,
// a long line wraps there too, a tab lays blanks to the next column 3 + 8k, the bytes 7 and 8
// are left out. Only the page's cells are written; what does not fit above row 16 is dropped.
// The caret ends where the next byte would go, or, where that is below the page, after the
// last byte laid; it stays on the page. copyText becomes the clipboard's text.
void pasteText(AppState& s);
