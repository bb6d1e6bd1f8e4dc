#include "app/typing.h"

#include <algorithm>
#include <string>

#include "app/key_codes.h"
#include "app/screen_guard.h"
#include "display/window.h"

namespace {

constexpr std::size_t UndoLimit = 256;

void locateCaret(const AppState& s) { locate(s.caretRow, s.caretCol); }

// Past column 26 the caret goes to column 3 of the next row, and stays on row 15 at the end.
void wrapToNextRow(AppState& s) {
    if (s.caretCol <= PageLastCol) return;
    s.caretCol = PageFirstCol;
    s.caretRow = std::min(s.caretRow + 1, PageLastRow);
}

// Backspace blanks the cell left of the caret, from column 3 the last one of the row above,
// never above row 2. What it erases is not recorded for undo.
void eraseBack(AppState& s) {
    if (--s.caretCol < PageFirstCol) {
        s.caretCol = PageLastCol;
        s.caretRow = std::max(s.caretRow - 1, PageFirstRow);
    }
    locateCaret(s);
    printText(" ");
}

}  // namespace

// Every byte but Backspace, Enter and Esc is typed over the caret's cell, control bytes as the
// screen prints them (never below the bottom row), and the caret advances one cell.
void typeKey(AppState& s) {
    const char byte = s.key[0];
    if (byte == key::Backspace) eraseBack(s);
    if (byte == key::Enter) {
        s.caretRow = std::min(s.caretRow + 1, PageLastRow);
        s.caretCol = PageFirstCol;
    }
    locateCaret(s);
    if (byte != key::Enter && byte != key::Esc && byte != key::Backspace) {
        recordUndo(s);
        printWithinScreen(std::string(1, byte));
        ++s.caretCol;
    }
    wrapToNextRow(s);
}

// The caret runs through the page as one ring: a left or right move past a line's end becomes
// the key Up or Down ("HH" or "PP"), whose test follows in the table and takes the caret to
// the row above or below.
void caretLeft(AppState& s) {
    if (--s.caretCol >= PageFirstCol) return;
    s.caretCol = PageLastCol;
    s.key = KeyString(2, char(key::Up));
}

void caretRight(AppState& s) {
    if (++s.caretCol <= PageLastCol) return;
    s.caretCol = PageFirstCol;
    s.key = KeyString(2, char(key::Down));
}

void caretUp(AppState& s) {
    if (--s.caretRow < PageFirstRow) s.caretRow = PageLastRow;
}

void caretDown(AppState& s) {
    if (++s.caretRow > PageLastRow) s.caretRow = PageFirstRow;
}

void recordUndo(AppState& s) {
    s.undoBuffer += static_cast<char>(cellChar(s.caretCol, s.caretRow));
    if (s.undoBuffer.size() > UndoLimit) s.undoBuffer.erase(0, 1);
}

// Puts the last overwritten character back one cell left of the caret; the row has no lower
// bound, so from row 2 it steps into the status row.
void undoOne(AppState& s) {
    if (s.undoBuffer.empty()) return;
    if (--s.caretCol < PageFirstCol) {
        s.caretCol = PageLastCol;
        --s.caretRow;
    }
    locateCaret(s);
    printText(std::string(1, s.undoBuffer.back()));
    s.undoBuffer.pop_back();
}

// Reprints the caret's cell in swapped colours; the text cursor ends where that print left it.
void drawCaret(const AppState& s) {
    locateCaret(s);
    setColour(PaperColour, TextColour);
    printText(std::string(1, static_cast<char>(cellChar(cursorCol(), cursorRow()))));
    setColour(TextColour, PaperColour);
}

// The caret takes the cell left of the text cursor, so that after drawCaret it rests on the
// cell that shows it (a print that wrapped or stopped at the screen's end moved it); the
// system's caret follows.
void caretToCursor(AppState& s) {
    s.caretCol = cursorCol() - 1;
    s.caretRow = cursorRow();
    showCaretCell(s.caretCol, s.caretRow, static_cast<int>(pageOfRecord(s.pageRecord)));
}
