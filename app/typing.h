// Typing over the page, moving the caret through the page's ring of cells, and undo.
#pragma once

#include "app/app_state.h"

void typeKey(AppState& s);      // the one-byte key in s.key
// The caret moves; a left or right move that wraps rewrites s.key to "HH" or "PP".
void caretLeft(AppState& s);
void caretRight(AppState& s);
void caretUp(AppState& s);
void caretDown(AppState& s);
void recordUndo(AppState& s);
void undoOne(AppState& s);
void drawCaret(const AppState& s);   // the caret's cell in swapped colours
// After drawCaret: the caret moves to the cell that shows it, the system's caret with it.
void caretToCursor(AppState& s);
