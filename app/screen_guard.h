// Printing that never scrolls the page. The cell screen scrolls the whole grid when a print
// runs past its bottom row, which would lift the page into the status row and have the next
// save store the shifted page. Every print of the note after the start-up paint that may reach
// the bottom row (typed bytes, pasted text) goes through here instead of printText.
#pragma once

#include <string_view>

// Prints `text` from the text cursor as printText would, up to the first byte that would print
// below the bottom row or move the cursor there; that byte and the rest are dropped. A tab
// keeps only the blanks that fit, a line feed on the bottom row does nothing. A scroll owed by
// an earlier print is cancelled first, and none is left owed. Once a print has filled the
// bottom-right cell, every later one drops all its bytes until a locate moves the cursor off
// that cell (the cell keeps the first byte). Returns false when bytes were dropped.
bool printWithinScreen(std::string_view text);
