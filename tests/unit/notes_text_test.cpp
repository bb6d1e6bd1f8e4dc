// vintu-notes' text: the pages as UTF-8 and back. The round trip keeps every byte from 1 to 255
// of every line; the text's form is what a person reads and edits.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "display/cp437.h"
#include "notes/page_text.h"
#include "notes/verbs.h"
#include "records/note_records.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;

namespace {

constexpr int OpenX = CentreX, OpenY = CentreY;
const std::string HelpLines =   // page 1 of a new file: the help text
    "Vintu v1.06 Notitieblok.Ga met Page Down/Up naarde volgende/vorige blad-zijde. Home is de "
    "telleraan/uit. Ook selecteren,kopi\x89ren en plakken kan.Heb je XP of een ClassicShell "
    "Startmenu, zet danvintu.exe direct d'r in.F3 is Altijd vooraan, enF2 niet, werkt ook met "
    "Rmuiskey. F12 is herstel.Programma afsluiten:\xFF" "Escof de middelste muiskey.";

// Pages of lines holding every byte from 1 to 255 that a cell holds, in order, then blanks. (The
// pictures of 7, 8, 9, 10 and 13 once came back as those bytes, which no cell holds.)
std::vector<std::string> everyBytePages() {
    std::string bytes;
    for (int b = 1; b <= 255; ++b)
        if (!cellCannotHold(static_cast<unsigned char>(b))) bytes += static_cast<char>(b);
    // Two pages of 14 lines of 24 bytes make 672. At most 255 bytes were added, fewer than the
    // first page's 336, so the second page is wholly blank and must survive the round trip too.
    bytes.resize(2 * LinesPerPage * RecordSize, ' ');
    return {bytes.substr(0, 336), bytes.substr(336)};
}

// Joins the 14 lines of each page, leaving out the header and each page's caret record, which an
// import does not carry over. Page 1's lines start at byte 48, page 2's at 408.
std::string lineRecordsOf(const std::string& file) {
    std::string lines;
    for (long long k = 1; k <= pagesIn(static_cast<long long>(file.size())); ++k)
        lines += file.substr(recordOffset(pageRecordOf(k) + 1), 336);
    return lines;
}

// Answers for certain that no note holds the file, so the result does not depend on what else is
// running.
NoteSystem quietSystem() {
    NoteSystem system;
    system.noteHolds = [](const std::string&, bool& known) { return known = true, false; };
    return system;
}

TEST(NotesRoundTrip, HelpPageAndEveryByteExportAndImportBackToTheSameRecords) {
    TempFolder dir;
    // The caret at 23, 14 differs from the 3, 2 that an import writes, so the check of the copy's
    // first 48 bytes can tell them apart.
    std::string file = recordLine({OpenX, OpenY, 1}) + recordLine({23, 14}) + HelpLines;
    for (const std::string& page : everyBytePages()) file += recordLine({3, 2}) + page;
    writeFileBytes(dir.noteFile(), file);
    std::ostringstream out, err;
    const std::string text = dir.path() + "/notes.txt", copy = dir.path() + "/copy.dat";
    ASSERT_EQ(exportNotes(dir.noteFile(), text, "", {out, err}), ExitDone) << err.str();
    ASSERT_EQ(importNotes(text, copy, {}, quietSystem(), {out, err}), ExitDone) << err.str();
    const std::string back = fileBytes(copy);
    EXPECT_EQ(back.size(), file.size());
    EXPECT_EQ(lineRecordsOf(back), lineRecordsOf(file));
    // Imported pages put the caret at the page's start; a new file's header takes page 1.
    EXPECT_EQ(back.substr(0, 48), recordLine({OpenX, OpenY, 1}) + recordLine({3, 2}));
}

TEST(NotesRoundTrip, EveryByteHasItsOwnCharacter) {
    for (int b = 1; b <= 255; ++b) {
        char32_t ch = glyphFromCp437(static_cast<std::uint8_t>(b));
        EXPECT_GE(ch, U' ') << b;
        // Coming back to the same byte proves the 255 characters distinct: two bytes sharing one
        // could not both return.
        EXPECT_EQ(cp437FromGlyph(ch), b) << b;
    }
    // Byte 0 shows as a blank, as byte 32 does, so it has no way back and stays out of the loop.
    EXPECT_EQ(glyphFromCp437(0), U' ');
}

TEST(NotesText, ExportsLinesWithoutTrailingBlanksAndAFormFeedBetweenPages) {
    std::string one = "Hello" + std::string(19, ' ') + std::string(13 * 24, ' ');
    std::string two = std::string("\xC9\xCD\xBB  \x01 caf\x82") + std::string(13, ' ') +
                      std::string(13 * 24, ' ');
    // Blank lines at a page's end are kept, so each page is 14 lines of text; only blanks within a
    // line's end are dropped.
    const std::string thirteenEmpty(13, '\n');
    EXPECT_EQ(textOfPages({one, two}),
              "Hello\n" + thirteenEmpty + "\f\n" + "╔═╗  ☺ café\n" + thirteenEmpty);
}

// Only page 1's leading lines are compared; an empty firstLines leaves just the counts to check.
// The texts are UTF-8 or UTF-16, the expected lines code page 437 bytes.
struct CutCase {
    const char* what;
    std::string text;
    bool wrap, replace;
    std::vector<std::string> firstLines;   // the first lines of the pages, as 24 bytes
    std::size_t pages;
    int replaced;
};

class TextCuts : public testing::TestWithParam<CutCase> {};

TEST_P(TextCuts, MakesPagesOf14Lines) {
    const CutCase& c = GetParam();
    TextPages cut = pagesOfText(c.text, c.wrap, c.replace);
    // Stops here on an error, before pages[0] is read below.
    ASSERT_EQ(cut.error, "") << c.what;
    EXPECT_EQ(cut.pages.size(), c.pages) << c.what;
    for (std::size_t i = 0; i < c.firstLines.size(); ++i)
        EXPECT_EQ(cut.pages[0].substr(i * 24, 24), c.firstLines[i]) << c.what;
    EXPECT_EQ(cut.replaced, c.replaced) << c.what;
}

// Takes at most 24 bytes: the subtraction is unsigned, so a longer string would ask for a huge
// count.
std::string padded(const std::string& s) { return s + std::string(24 - s.size(), ' '); }

// "Free Software Foundation," is 25 characters, one too many, so that row breaks after "Software".
// Two blanks and 26 w's break inside the word, 22 and 4, since it would not fit a row of its own
// either. The UTF-16 texts give their length, 12 and 16 bytes, because a plain literal would end
// at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Notes, TextCuts,
    testing::Values(
        CutCase{"empty text: one blank page", "", false, false, {padded("")}, 1, 0},
        CutCase{"CR LF and a byte order mark", "\xEF\xBB\xBFone\r\ntwo\r\n", false, false,
                {padded("one"), padded("two")}, 1, 0},
        CutCase{"15 lines make two pages", std::string(15, '\n'), false, false, {}, 2, 0},
        CutCase{"a form feed line ends a page", "a\n\f\nb\n", false, false, {padded("a")}, 2, 0},
        CutCase{"a form feed after 14 lines adds no page", std::string(14, '\n') + "\f\nb", false,
                false, {}, 2, 0},
        CutCase{"wrap cuts at 24", std::string(30, 'w') + "\nnext", true, false,
                {std::string(24, 'w'), padded("wwwwww"), padded("next")}, 1, 0},
        CutCase{"wrap breaks at the last blank that fits",
                "Free Software Foundation, Inc.  of Boston", true, false,
                {padded("Free Software"), padded("Foundation, Inc.  of"), padded("Boston")}, 1, 0},
        CutCase{"wrap leaves out the blanks at a break", std::string(24, 'a') + "   b", true, false,
                {std::string(24, 'a'), padded("b")}, 1, 0},
        CutCase{"wrap adds no line for trailing blanks", "word" + std::string(30, ' ') + "\nnext",
                true, false, {padded("word"), padded("next")}, 1, 0},
        CutCase{"wrap cuts a word after blanks only where it is longer than a line",
                "  " + std::string(26, 'w'), true, false,
                {"  " + std::string(22, 'w'), padded("wwww")}, 1, 0},
        CutCase{"a tab reaches the next column of eight", "a\tb\tc\n\t", false, false,
                {padded("a       b       c"), padded("")}, 1, 0},
        CutCase{"a tab at a full row's end goes on the next row", std::string(24, 'x') + "\ty",
                true, false, {std::string(24, 'x'), padded("        y")}, 1, 0},
        CutCase{"UTF-16 with its mark, little end first", std::string("\xFF\xFE" "C\0a\0f\0\xE9\0\n\0", 12),
                false, false, {padded("Caf\x82")}, 1, 0},
        CutCase{"UTF-16 with its mark, big end first",
                std::string("\xFE\xFF\0C\0a\0f\0\xE9\x25\x51\0\r\0\n", 16), false, false,
                {padded("Caf\x82\xBA")}, 1, 0},
        CutCase{"replace writes ?", "a€b✓", false, true, {padded("a?b?")}, 1, 2},
        CutCase{"accents and boxes", "ëñ║", false, false, {padded("\x89\xA4\xBA")}, 1, 0}),
    cases::namedBy(&CutCase::what));

struct FaultCase {
    std::string text;
    std::string error;
};

class TextFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(TextFaults, NameTheLineAndColumn) {
    // With wrap and replace both off, a long line or an unknown character is an error instead of a
    // cut or a '?'.
    EXPECT_EQ(pagesOfText(GetParam().text, false, false).error, GetParam().error);
}

// Columns count the text's characters from 1, not the cells they fill: after 20 blanks the tab is
// character 21 and fills cells 21 to 24, so the x that overflows is reported at column 22. UTF-16
// without its mark is read as UTF-8 and fails at its first zero byte, column 2.
INSTANTIATE_TEST_SUITE_P(
    Notes, TextFaults,
    testing::Values(
        FaultCase{"ok\n" + std::string(25, 'x'), "line 2, column 25: the line is longer than 24 characters"},
        FaultCase{"ok\nok\nprice: 5 €", "line 3, column 10: U+20AC is not in code page 437"},
        FaultCase{"bad \xFF byte", "line 1, column 5: not UTF-8: save it as UTF-8"},
        FaultCase{std::string("U\0T\0F\0", 6), "line 1, column 2: not UTF-8: save it as UTF-8"},
        FaultCase{std::string(20, ' ') + "\tx", "line 1, column 22: the line is longer than 24 characters"}),
    cases::namedBy(&FaultCase::error));

}  // namespace
