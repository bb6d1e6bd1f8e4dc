// The one UTF-8 / UTF-16 conversion that paths, the clipboard and vintu-notes share. A folder
// name the system gives must come back unchanged, unpaired surrogates included, or the notes
// of that folder could not be opened again.
#include <gtest/gtest.h>

#include <string>

#include "records/utf8.h"

namespace {

TEST(Utf8, EveryUtf16TextComesBackUnchanged) {
    const std::u16string texts[] = {
        u"plain", u"caf\u00E9 \u2302", u"\U0001F600 pair", u"\xD800 lone high",
        u"lone low \xDC00", u"high at the end \xDBFF", u"\xDC00\xD800 swapped",
    };
    for (const std::u16string& text : texts) {
        EXPECT_EQ(utf16FromUtf8(utf8FromUtf16(text)), text) << utf8FromUtf16(text);
    }
}

TEST(Utf8, EncodesEachLengthAndMarksMalformedSequences) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"A\xC3\xA9\xE2\x8C\x82\xF0\x9F\x98\x80", u"A\u00E9\u2302\U0001F600"},
        {"\xED\xA0\x80", u"\xD800"},              // a lone surrogate, as three bytes
        {"\x80x", u"\uFFFDx"},                    // a continuation byte without a lead
        {"\xC3x", u"\uFFFDx"},                    // a lead without its continuation
        {"\xE2\x8C", u"\uFFFD"},                  // cut short at the end
        {"\xF8\x80", u"\uFFFD\uFFFD"},            // no character starts with 0xF8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
    }
    EXPECT_EQ(utf8FromUtf16(cases[0].utf16), cases[0].utf8);
    EXPECT_EQ(utf8FromUtf16(cases[1].utf16), cases[1].utf8);
}

}  // namespace
