// vintu-notes' two verbs for finding one's way in a data file without the note: find and list.
// Both read the file a page at a time, report on `m.out` (errors as one line on `m.err`,
// beginning "vintu-notes: ") and return their exit code.
#pragma once

#include <string>

#include "notes/verbs.h"

// find's answer when no line holds the text, as grep gives it.
constexpr int ExitNotFound = 1;

// Every line that holds `text` as "PAGE:LINE:line", the line as export writes it; where the
// text starts in a line and runs on into the next (the line end read as a blank), the first
// line's PAGE:LINE: with both lines' text, a blank between. The text is matched as Unicode
// characters against the characters the note shows; with `ignoreCase`, ASCII and the Latin
// letters of code page 437 match either case. A text no line can hold (a character outside
// code page 437, a word over 24 characters, more than two lines) is said so, ExitNotFound.
int findNotes(const std::string& text, const std::string& dataPath, bool ignoreCase, Messages m);
// One line a page: a mark ("*" for the page the note shows, else a blank), the page's number
// and its first line that is not blank, without its leading blanks.
int listNotes(const std::string& dataPath, Messages m);
