// vintu-notes check --repair against the note itself: for a seeded set of damaged files (control
// bytes in lines, odd headers and cursor records, records without line ends, files cut short),
// the repaired copy holds exactly the pages the note shows and saves, in records of 24 bytes.
// Repair once kept its own rules (a '?' for a control byte, blanks past the end) and copied a
// header whose numbers did not fit, 27 bytes long, which shifted every page of the copy.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "notes/verbs.h"
#include "records/note_records.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr int Files = 300;

// Bytes that damage a record most often: the controls, 0, 255, blanks, digits and signs.
char damagingByte(std::mt19937& random) {
    static const std::string likely = "\x07\x08\t\n\r\x00\xFF  0123456789-+.x";
    std::uniform_int_distribution<int> pick(0, 3);
    if (pick(random) == 0) return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    return likely[std::uniform_int_distribution<std::size_t>(0, likely.size() - 1)(random)];
}

// A record, as the note writes it or damaged: bytes changed, its line end gone, or numbers
// too long for it.
std::string record(std::mt19937& random, std::initializer_list<int> numbers) {
    std::string bytes = recordLine(numbers);
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:
        for (int i = 0; i < 4; ++i) bytes[std::uniform_int_distribution<int>(0, 23)(random)] = damagingByte(random);
        break;
    case 1: bytes.replace(22, 2, "  "); break;
    case 2: bytes = "-2147483648 -2147483648 "; break;   // reads as a place that no record holds
    default: break;
    }
    return bytes;
}

std::string damagedFile(std::mt19937& random) {
    const int pages = std::uniform_int_distribution<int>(1, 3)(random);
    const int shown = std::uniform_int_distribution<int>(0, 3)(random);
    std::string file = record(random, {std::uniform_int_distribution<int>(-40, 900)(random), 256, 15 * shown + 1});
    for (int k = 0; k < pages; ++k) {
        file += record(random, {std::uniform_int_distribution<int>(0, 28)(random), 2 + k});
        for (int i = 0; i < LinesPerPage * LineLength; ++i) file += damagingByte(random);
    }
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
        file.resize(std::uniform_int_distribution<std::size_t>(RecordSize + 1, file.size())(random));
    return file;
}

// The note on the file: from the page it opens on back to page 1 and on to the last page, so
// that it shows and saves every page. The page area as it opened.
std::string playEveryPage(const TempFolder& dir, long long pages, long long shownPage) {
    std::vector<std::string> keys = repeated("Prior", static_cast<int>(shownPage - 1));
    for (const std::string& key : repeated("Next", static_cast<int>(pages - 1))) keys.push_back(key);
    std::string opened;
    play(steps(keys), {.appdata = dir.path(), .afterPass = [&](int pass) {
        for (int row = PageFirstRow; pass == 1 && row <= PageLastRow; ++row)
            opened += screenRow(row).substr(PageFirstCol - 1, LineLength);
    }});
    return opened;
}

// Repairs one damaged file and runs the note on it; a failure ends this file only.
void compareWithTheNote(const std::string& damaged) {
    TempFolder dir;
    writeFileBytes(dir.noteFile(), damaged);
    std::ostringstream out, err;
    const int code = checkNotes(dir.noteFile(), true, {out, err});
    ASSERT_NE(code, ExitFileError) << err.str();
    const std::string copy = code == ExitDamaged ? fileBytes(repairedPathOf(dir.noteFile())) : damaged;
    const long long pages = pagesIn(static_cast<long long>(damaged.size()));
    ASSERT_EQ(static_cast<long long>(copy.size()), RecordSize + pages * PageBytes) << out.str();
    for (long long record = 0; record == 0 || record <= pages * RecordsPerPage; record += record ? 15 : 1)
        ASSERT_EQ(copy.substr(recordOffset(record) + RecordTextLength, 2), "\r\n") << "record " << record;
    const long long shownPage = pageOfRecord(recordNumbers(copy.substr(0, RecordTextLength), 3)[2]);
    const std::string opened = playEveryPage(dir, pages, shownPage);
    EXPECT_EQ(opened, copy.substr(recordOffset(pageRecordOf(shownPage)) + RecordSize, LinesPerPage * LineLength));
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(RecordSize), copy.substr(RecordSize));
    std::ostringstream again;
    EXPECT_EQ(checkNotes(repairedPathOf(dir.noteFile()), false, {again, err}),
              code == ExitDamaged ? ExitDone : ExitFileError) << again.str();
}

TEST(Repair, WritesThePagesTheNoteShowsAndSaves) {
    std::mt19937 random(20261224);
    for (int n = 0; n < Files; ++n) {
        SCOPED_TRACE("file " + std::to_string(n));
        compareWithTheNote(damagedFile(random));
    }
}

}  // namespace
