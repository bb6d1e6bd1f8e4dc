// Code page 437 and Unicode, for the stand-in window's clipboard and typed text, where the
// real window uses the system's own conversions. Bytes below 0x80 are ASCII, as Windows maps
// them (controls stay controls).
#pragma once

#include <cstdint>
#include <string>

char32_t unicodeFromCp437(std::uint8_t code);
// The code page 437 byte of a character, or '?' where the code page has none.
std::uint8_t cp437FromUnicode(char32_t ch);

std::string utf8FromCp437(const std::string& cp437);
std::string cp437FromUtf8(const std::string& utf8);   // malformed sequences give '?'
// The character that starts at `pos`, with `pos` moved past it; U+FFFD for a malformed
// sequence. `pos` MUST lie inside the text.
char32_t decodeUtf8(const std::string& text, std::size_t& pos);
