// The note's pages as UTF-8 text and back. A page is 336 bytes of code page 437, 14 lines of 24;
// its text is 14 lines with their trailing blanks removed, each ending in LF, and pages are
// separated by a line holding only a form feed. Every byte becomes the character the font draws
// for it (so 1 is a face and 0xC9 a corner of a double box), 0 a blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/note_records.h"

constexpr char PageBreak[] = "\f";

// The text of the pages, in order.
std::string textOfPages(const std::vector<std::string>& pages);
// Appends the text of one page (its 336 bytes) to `out`, after a page-break line unless it is
// the first; the same text as textOfPages gives it, cheap enough for a page at a time.
void appendPageText(std::string& out, std::string_view page, bool first);

enum class TextFault { None, LongLine, UnknownCharacter };

struct TextPages {
    std::vector<std::string> pages;   // 336 bytes each; at least one
    int replaced = 0;                 // characters written as "?"
    TextFault fault = TextFault::None;
    std::string error;                // "line L, column C: ..." when the text does not fit
};

// Cuts a text into pages of 14 lines; a form-feed line ends a page early. A leading byte order
// mark is skipped; a CR before an LF is dropped. A line over 24 characters is an error unless
// `wrap` cuts it into lines of 24; a character the code page lacks is an error unless `replace`
// writes "?" for it.
TextPages pagesOfText(const std::string& utf8, bool wrap, bool replace);
