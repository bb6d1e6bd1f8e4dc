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

// "U+20AC": a character as the messages name it.
std::string codePointName(char32_t ch);

enum class TextFault { None, LongLine, UnknownCharacter, NotUtf8 };

// A page of the text (between form-feed lines) with more lines than a page holds: the rest of
// it begins a further page, and every later page moves one further.
struct LongTextPage {
    int textPage;     // from 1, counted by the form-feed lines before it
    int restPage;     // the page its rest begins, from 1
};

struct TextPages {
    std::vector<std::string> pages;   // 336 bytes each; at least one
    // In a text with form-feed lines, each page of it over 14 lines; a text without them is
    // cut every 14 lines as a matter of course.
    std::vector<LongTextPage> longPages;
    int replaced = 0;                 // characters written as "?"
    TextFault fault = TextFault::None;
    std::string error;                // "line L, column C: ..." when the text does not fit
};

// Cuts a text into pages of 14 lines; a form-feed line ends a page early. The text is UTF-8,
// with or without its byte order mark, or UTF-16 with its mark in either byte order; a byte
// that is no UTF-8 (a NUL too) is an error. Lines end at LF, CR LF or a lone CR. A tab lays blanks up
// to the next of every 8th cell, as a paste does. A line over 24 characters is an error unless
// `wrap` lays it on further lines, broken at the last blank that fits (only a word over 24
// characters is cut, and the blanks at a break are left out); a character the code page lacks
// is an error unless `replace` writes "?" for it.
TextPages pagesOfText(const std::string& bytes, bool wrap, bool replace);
