// Code page 437 and Unicode, for the stand-in window's clipboard and typed text (where the real
// window uses the system's own conversions) and for vintu-notes' text. Bytes below 0x80 are
// ASCII, as Windows maps them (controls stay controls); the glyph forms map every byte to the
// character the font draws for it, so that a text holds any line of the note file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/utf8.h"   // the UTF-8 and UTF-16 conversions

char32_t unicodeFromCp437(std::uint8_t code);
// The code page 437 byte of a character, or '?' where the code page has none.
std::uint8_t cp437FromUnicode(char32_t ch);

// The character the font draws for a byte: 1 to 31 and 127 as their pictures (a face for 1, a
// house for 127), 0 as a blank, every other byte as unicodeFromCp437 gives it.
char32_t glyphFromCp437(std::uint8_t code);
// The byte whose picture `ch` is (the reverse of glyphFromCp437; a blank gives 32), or -1 when
// the font has none, as for the controls themselves.
int cp437FromGlyph(char32_t ch);

// One character of Unicode text (pasted or typed) as a byte: controls stay controls, pictures
// become their bytes; '?' for a character the code page lacks, a surrogate, and the pictures of
// 7, 8, 9, 10 and 13, which would otherwise act as the controls.
std::uint8_t cp437FromTextChar(char32_t ch);
// The clipboard's Unicode text (UTF-16) of the page's bytes, up to the first code 0 (the
// clipboard's terminator): the bytes 1 to 31 and 127 that a cell can hold as the pictures the
// note shows; 7, 8, 9, 10 and 13, which no cell holds, as the controls they are; every other
// byte as unicodeFromCp437 gives it.
std::u16string clipboardFromCp437(std::string_view cp437);
// Code page 437 bytes of clipboard text, the reverse of clipboardFromCp437: pictures back to
// their bytes, controls stay controls (a paste splits at line ends and tabs). A character the
// code page lacks gives one '?', a surrogate pair (or a lone surrogate) included; so do the
// pictures of 7, 8, 9, 10 and 13, which would otherwise paste as controls.
std::string cp437FromClipboard(std::u16string_view text);

// A character as the case-blind match compares it (vintu-notes' find -i, a reader's search of
// the page): A to Z and the Latin capitals U+00C0 to U+00DE (but the multiplication sign) as
// their small letters, every other character as it is.
char32_t foldedCase(char32_t ch);
std::u32string foldedCase(std::u32string text);
