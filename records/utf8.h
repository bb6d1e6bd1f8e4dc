// The one home of the conversions between UTF-8 and UTF-16, for the note file's paths, the
// clipboard and code page 437 text alike. Header only, so that every layer that converts shares
// it without a library. A lone surrogate travels as itself both ways (as three UTF-8 bytes), so
// that any name the system gives comes back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends the UTF-8 form of one character, a lone surrogate as its own three bytes.
inline void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// The character that starts at `pos`, with `pos` moved past it; U+FFFD for a malformed
// sequence. `pos` MUST lie inside the text.
inline char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(pos++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8) return U'\uFFFD';
    char32_t ch = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return U'\uFFFD';
        ch = (ch << 6) | (byte(pos++) & 0x3F);
    }
    return ch;
}

// Appends the UTF-16 form of one character; past U+10FFFF, U+FFFD.
inline void appendUtf16(std::u16string& out, char32_t ch) {
    if (ch > 0x10FFFF) ch = U'\uFFFD';
    if (ch < 0x10000) {
        out += static_cast<char16_t>(ch);
        return;
    }
    ch -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (ch >> 10));
    out += static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
}

// The character that starts at `pos`, with `pos` moved past it; a lone surrogate comes back
// as itself. `pos` MUST lie inside the text.
inline char32_t decodeUtf16(std::u16string_view text, std::size_t& pos) {
    char32_t ch = text[pos++];
    if (ch < 0xD800 || ch > 0xDBFF || pos == text.size()) return ch;
    char32_t low = text[pos];
    if (low < 0xDC00 || low > 0xDFFF) return ch;
    ++pos;
    return 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
}

inline std::u16string utf16FromUtf8(std::string_view utf8) {
    std::u16string out;
    for (std::size_t pos = 0; pos < utf8.size();) appendUtf16(out, decodeUtf8(utf8, pos));
    return out;
}

inline std::string utf8FromUtf16(std::u16string_view utf16) {
    std::string out;
    for (std::size_t pos = 0; pos < utf16.size();) appendUtf8(out, decodeUtf16(utf16, pos));
    return out;
}
