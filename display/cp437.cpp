/*
 * Converts between code page 437 bytes and Unicode through constant tables, keeping no state
 * between calls. Towards Unicode a byte indexes a table; on the way back the table is searched and
 * the position found gives the byte. The glyph pair lays the control pictures over the plain pair,
 * and the clipboard functions apply the glyph pair one character at a time. Case folding stands
 * apart and works on Unicode alone.
 */
#include "display/cp437.h"

#include <array>

#include "records/note_facts.h"

namespace {
// The upper half of code page 437, from 0x80.
constexpr std::array<char16_t, 128> upperHalf = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

// The pictures of 1 to 31, from 1.
constexpr std::array<char16_t, 31> controlPictures = {
    u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼', u'►',
    u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
};
constexpr char16_t housePicture = u'⌂';   // 127

}  // namespace

char32_t unicodeFromCp437(std::uint8_t code) {
    return code < 0x80 ? code : upperHalf[code - 0x80];
}

std::uint8_t cp437FromUnicode(char32_t ch) {
    if (ch < 0x80) return static_cast<std::uint8_t>(ch);
    // The index is the byte's offset from 0x80: U+00E9 is found at index 2 and gives 0x82.
    for (std::size_t i = 0; i < upperHalf.size(); ++i) {
        if (upperHalf[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
    }
    return '?';
}

char32_t glyphFromCp437(std::uint8_t code) {
    if (code == 0) return U' ';
    // Code 0 has to be gone by here, since the table starts at 1 and would be indexed below its
    // start.
    if (code < 0x20) return controlPictures[code - 1];
    if (code == 0x7F) return housePicture;
    return unicodeFromCp437(code);
}

int cp437FromGlyph(char32_t ch) {
    // Without this test cp437FromUnicode below would pass a control through as its own byte.
    if (ch < 0x20 || ch == 0x7F) return -1;
    for (std::size_t i = 0; i < controlPictures.size(); ++i) {
        if (controlPictures[i] == ch) return static_cast<int>(i + 1);
    }
    if (ch == housePicture) return 0x7F;
    std::uint8_t code = cp437FromUnicode(ch);
    // A '?' from the lookup means "not found" unless the character itself was U+003F.
    return code == '?' && ch != U'?' ? -1 : code;
}

namespace {

bool isSurrogate(char32_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

}  // namespace

std::uint8_t cp437FromTextChar(char32_t ch) {
    if (ch < 0x80) return static_cast<std::uint8_t>(ch);
    if (isSurrogate(ch)) return '?';
    int code = cp437FromGlyph(ch);
    // The picture U+2022, for example, finds byte 7 and so ends as '?'.
    if (code < 0 || cellCannotHold(static_cast<std::uint8_t>(code))) return '?';
    return static_cast<std::uint8_t>(code);
}

std::u16string clipboardFromCp437(std::string_view cp437) {
    std::u16string out;
    // Without a code 0, find gives npos and substr keeps the whole text.
    for (char c : cp437.substr(0, cp437.find('\0'))) {
        auto code = static_cast<std::uint8_t>(c);
        out += static_cast<char16_t>(cellCannotHold(code) ? code : glyphFromCp437(code));
    }
    return out;
}

std::string cp437FromClipboard(std::u16string_view text) {
    std::string out;
    // The loop has no step of its own: decodeUtf16 must move pos on.
    for (std::size_t pos = 0; pos < text.size();)
        out += static_cast<char>(cp437FromTextChar(decodeUtf16(text, pos)));
    return out;
}

char32_t foldedCase(char32_t ch) {
    // U+00D7 is left out because adding 0x20 would turn it into the division sign, U+00F7.
    const bool capital = (ch >= U'A' && ch <= U'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7);
    return capital ? ch + 0x20 : ch;
}

std::u32string foldedCase(std::u32string text) {
    for (char32_t& c : text) c = foldedCase(c);
    return text;
}
