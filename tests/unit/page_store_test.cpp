// The page store on its own, without the screen: its faults come through the file seam (a
// write or a flush that fails) and from other programs (a file renamed over the data file,
// their bytes written into it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/page_store.h"
#include "tests/script/faulty_file.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr std::size_t Header = 24, Page = 360;

PageText textOf(const std::vector<std::string>& lines) {
    const std::string page = pageBytes(3, 2, lines).substr(24);
    PageText text{};
    std::copy(page.begin(), page.end(), text.begin());
    return text;
}

StoredPage page1(const std::vector<std::string>& lines) { return {1, 3, 2, textOf(lines)}; }

class Store : public testing::Test {
protected:
    void SetUp() override {
        writeFileBytes(dir.noteFile(), recordLine({400, 256, 1}) + pageBytes(3, 2, {"mine"}));
        ASSERT_EQ(store.open(), FileOpened::ReadWrite);
        store.readPage(1);
    }
    std::string bytes() const { return fileBytes(dir.noteFile()); }
    std::size_t pages() const { return (bytes().size() - Header) / Page; }
    std::string linesOfPage(std::size_t k) const { return bytes().substr(Header + (k - 1) * Page + 24, Page - 24); }
    static std::string lines(const std::vector<std::string>& l) { return pageBytes(3, 2, l).substr(24); }

    TempFolder dir;
    FileFaults faults;
    FaultyFile file{dir.noteFile(), faults};
    PageStore store{file};
};

TEST_F(Store, APageTheFileHoldsAsItIsIsNotWrittenAgain) {
    store.savePage(page1({"mine"}), 10, false);
    store.savePage(page1({"mine"}), 20, true);
    EXPECT_EQ(faults.writeCalls, 0);
    EXPECT_EQ(store.dueMs(), -1);
}

// A failed write was forgotten once the page was left: the text was in no file.
TEST_F(Store, AFailedWriteStaysPendingAcrossOtherPagesUntilARetryWritesIt) {
    faults.writes = true;
    store.savePage(page1({"typed"}), 100, false);
    EXPECT_TRUE(store.unsaved());
    store.readPage(16);   // another page, as a page turn reads it
    EXPECT_EQ(store.readPage(1).lines, lines({"typed"})) << "the page shows as the note left it";
    const long long due = store.dueMs();
    EXPECT_GT(due, 100);
    EXPECT_LE(due, 100 + 1000);
    faults.writes = false;
    store.retryWhenDue(due - 1);
    EXPECT_TRUE(store.unsaved()) << "not before its back-off";
    store.retryWhenDue(due);
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(linesOfPage(1), lines({"typed"}));
}

// Retries of a page that cannot be written slow down to one a second, never faster than the
// first back-off: a note with `!` costs about what an idle one does.
TEST_F(Store, RetriesBackOffToOneASecond) {
    faults.writes = true;
    store.savePage(page1({"typed"}), 0, false);
    long long last = 0, gap = 0;
    for (int i = 0; i < 12; ++i) {
        const long long due = store.dueMs();
        gap = due - last;
        EXPECT_GE(gap, 50);
        EXPECT_LE(gap, 1000);
        store.retryWhenDue(last = due);
    }
    EXPECT_EQ(gap, 1000);
    EXPECT_TRUE(store.unsaved());
}

// A flush that failed left the page looking saved though the disk may not hold it.
TEST_F(Store, AFailedFlushMakesThePagePendingUntilAFlushSucceeds) {
    store.savePage(page1({"typed"}), 0, false);
    faults.flushes = true;
    store.flushWhenDue(199);
    EXPECT_FALSE(store.unsaved()) << "not due before 200 ms";
    store.flushWhenDue(200);
    EXPECT_TRUE(store.unsaved());
    faults.flushes = false;
    store.retryWhenDue(store.dueMs());
    store.flushWhenDue(store.dueMs());
    EXPECT_FALSE(store.unsaved());
}

// A file renamed over the data file took no more writes: they went to the old file.
TEST_F(Store, AFileRenamedOverThePathIsWrittenAndItsPageKept) {
    writeFileBytes(dir.path() + "/sync.tmp", recordLine({400, 256, 1}) + pageBytes(3, 2, {"synced"}));
    std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    store.savePage(page1({"mine"}), 10, true);   // a key that types no text, then Esc
    ASSERT_EQ(pages(), 2u);
    EXPECT_EQ(linesOfPage(1), lines({"mine"}));
    EXPECT_EQ(linesOfPage(2), lines({"synced"}));
}

struct OthersCase {
    const char* name;
    std::vector<std::string> theirs;   // what the other program leaves on page 1
    bool kept;
};

class OthersBytes : public Store, public testing::WithParamInterface<OthersCase> {};

// Another program's version of the page is kept once; the note's own earlier version (a sync
// client bringing back an old copy) and a version the last pages hold already are not, so two
// notes syncing one file do not grow it page by page.
TEST_P(OthersBytes, AreKeptOnceAsANewLastPage) {
    store.savePage(page1({"mine 1"}), 10, false);
    store.savePage(page1({"mine 2"}), 20, false);
    writeFileBytes(dir.noteFile(), bytes() + pageBytes(3, 2, {"theirs old"}));
    std::string file = bytes();
    file.replace(Header + 24, Page - 24, lines(GetParam().theirs));
    writeFileBytes(dir.noteFile(), file);
    store.savePage(page1({"mine 3"}), 30, false);
    EXPECT_EQ(linesOfPage(1), lines({"mine 3"}));
    ASSERT_EQ(pages(), GetParam().kept ? 3u : 2u);
    if (GetParam().kept) {
        EXPECT_EQ(linesOfPage(3), lines(GetParam().theirs));
    }
}

INSTANTIATE_TEST_SUITE_P(Store, OthersBytes,
                         testing::Values(OthersCase{"new text", {"theirs"}, true},
                                         OthersCase{"the note's own older copy", {"mine 1"}, false},
                                         OthersCase{"held by a last page", {"theirs old"}, false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A file that another program holds at the start is opened once it can be, never made anew.
TEST(StoreStates, AFileRefusedAtOpenWaitsAndOpensLate) {
    TempFolder dir;
    const std::string real = dir.path() + "/real.dat";
    writeFileBytes(real, recordLine({400, 256, 1}) + pageBytes(3, 2, {"held"}));
    std::filesystem::create_symlink("_vintu_.dat", dir.noteFile());   // a loop: opens fail
    FileFaults faults;
    FaultyFile file(dir.noteFile(), faults);
    PageStore store(file);
    EXPECT_EQ(store.open(), FileOpened::Refused);
    EXPECT_TRUE(store.waiting());
    EXPECT_TRUE(store.unsaved());
    EXPECT_FALSE(store.tryLateOpen(0));
    std::filesystem::remove(dir.noteFile());
    std::filesystem::rename(real, dir.noteFile());
    EXPECT_FALSE(store.tryLateOpen(store.dueMs() - 1));
    EXPECT_TRUE(store.tryLateOpen(store.dueMs()));
    EXPECT_TRUE(store.writable());
    EXPECT_EQ(store.readPage(1).lines.substr(0, 4), "held");
}

// A folder that did not exist at the start: the file is made once the folder is there, never
// before, and the page that waited goes in.
TEST(StoreStates, AFileThatCouldNotBeMadeIsMadeByALaterWrite) {
    TempFolder dir;
    const std::string path = dir.path() + "/later/_vintu_.dat";
    FileFaults faults;
    FaultyFile file(path, faults);
    PageStore store(file);
    EXPECT_EQ(store.open(), FileOpened::Missing);
    EXPECT_FALSE(store.writable());
    store.savePage(page1({"typed"}), 0, false);
    EXPECT_TRUE(store.unsaved());
    std::filesystem::create_directory(dir.path() + "/later");
    store.retryWhenDue(store.dueMs());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(fileBytes(path).substr(24), pageBytes(3, 2, {"typed"}));
}

// ---- pending pages by what they hold and where they belong

StoredPage pageAt(int record, const std::vector<std::string>& lines) { return {record, 3, 2, textOf(lines)}; }

bool lockFree = true;
bool lockIsFree() { return lockFree; }

class Pending : public Store {
protected:
    void SetUp() override {
        writeFileBytes(dir.noteFile(), recordLine({400, 256, 1}) + pageBytes(3, 2, {"one"}) + pageBytes(3, 2, {"two"}));
        ASSERT_EQ(store.open(), FileOpened::ReadWrite);
        store.readPage(1);
        store.readPage(16);
    }
};

// F1's copy of page 1 took the number of a page that waited past the end, and the waiting
// page's retry took the copy for its own older text and wrote over it.
TEST_F(Pending, AnAppendGoesAfterThePageWaitingAtTheEnd) {
    faults.writes = true;
    store.savePage(pageAt(31, {}), 0, true);   // Page Down to a new page the file cannot take
    store.savePage(pageAt(31, {"typed"}), 10, false);
    faults.writes = false;
    EXPECT_EQ(store.appendPage(lines({"one"}), 20), 46);
    store.retryWhenDue(store.dueMs());
    EXPECT_FALSE(store.unsaved());
    ASSERT_EQ(pages(), 4u);
    EXPECT_EQ(linesOfPage(3), lines({"typed"}));
    EXPECT_EQ(linesOfPage(4), lines({"one"}));
}

// While another process held the lock: a new page 3 and page 2 typed on, and another program
// rewrote page 2. Their page 2, kept at the end, was then written over by page 3's retry.
TEST_F(Pending, AnotherProgramsPageKeptWhileAPageWaitsAtTheEndIsNotWrittenOver) {
    lockFree = false;
    store.writeOnlyWhile(lockIsFree);
    store.savePage(pageAt(31, {"new"}), 0, false);
    store.savePage(pageAt(16, {"mine"}), 10, false);
    std::string file = bytes();
    file.replace(Header + Page + 24, Page - 24, lines({"theirs"}));
    writeFileBytes(dir.noteFile(), file);
    lockFree = true;
    store.retryWhenDue(store.dueMs());
    store.writeOnlyWhile(nullptr);
    EXPECT_FALSE(store.unsaved());
    ASSERT_EQ(pages(), 4u);
    EXPECT_EQ(linesOfPage(2), lines({"mine"}));
    EXPECT_EQ(linesOfPage(3), lines({"new"}));
    EXPECT_EQ(linesOfPage(4), lines({"theirs"}));
}

// A page waiting past the end of a file for which a shorter one was renamed: its write at its
// old number made the pages between of NUL bytes. It goes to the new file's end instead, and
// the note is told where.
TEST_F(Pending, APageWaitingAtTheEndGoesToTheEndOfAShorterFileRenamedOver) {
    faults.writes = true;
    store.savePage(pageAt(31, {"typed"}), 0, true);
    writeFileBytes(dir.path() + "/sync.tmp", recordLine({400, 256, 1}) + pageBytes(3, 2, {"one"}));
    std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    faults.writes = false;
    store.retryWhenDue(store.dueMs());
    EXPECT_FALSE(store.unsaved());
    ASSERT_EQ(pages(), 2u);
    EXPECT_EQ(linesOfPage(2), lines({"typed"}));
    EXPECT_EQ(store.takeMove(31), 16);
    EXPECT_EQ(store.takeMove(31), 31) << "told once";
}

// On a full disk a write of the last page may leave part of it: Page Down from there opened a
// second waiting page past the first.
TEST_F(Pending, NoPageIsAddedAfterOneTheFileHoldsInPart) {
    EXPECT_TRUE(store.mayAddAfter(16));
    std::filesystem::resize_file(dir.noteFile(), Header + Page + 200);
    EXPECT_FALSE(store.mayAddAfter(16));
}

// A file refused at the start: the page shown then is not pending while it is as shown; what
// is typed on it and on the pages after it goes in as new last pages once the file opens.
TEST(StoreStates, PagesTypedWhileTheFileWaitsGoInAsNewLastPages) {
    TempFolder dir;
    const std::string real = dir.path() + "/real.dat";
    writeFileBytes(real, recordLine({400, 256, 1}) + pageBytes(3, 2, {"held"}));
    std::filesystem::create_symlink("_vintu_.dat", dir.noteFile());
    FileFaults faults;
    FaultyFile file(dir.noteFile(), faults);
    PageStore store(file);
    ASSERT_EQ(store.open(), FileOpened::Refused);
    store.showsWithoutFile(page1({"help"}));
    store.savePage(page1({"help"}), 0, true);
    EXPECT_TRUE(store.pendingPages().empty()) << "as shown at the start";
    store.savePage(page1({"typed"}), 10, false);
    store.savePage(pageAt(16, {"next"}), 20, true);
    EXPECT_EQ(store.pendingPages().size(), 2u);
    EXPECT_EQ(faults.writeCalls, 0);
    std::filesystem::remove(dir.noteFile());
    std::filesystem::rename(real, dir.noteFile());
    ASSERT_TRUE(store.tryLateOpen(store.dueMs()));
    store.retryWhenDue(store.dueMs());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(store.takeMove(16), 31);
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(bytes.size(), Header + 3 * Page);
    EXPECT_EQ(bytes.substr(Header, Page), pageBytes(3, 2, {"held"}));
    EXPECT_EQ(bytes.substr(Header + Page), pageBytes(3, 2, {"typed"}) + pageBytes(3, 2, {"next"}));
}

// Pages typed while the file waited kept the screen's numbers after it opened: one that could
// not be written yet stood for the file's own page 1, which F1 then took for page 1's text.
TEST(StoreStates, PagesThatWaitedAreNumberedPastTheFilesPagesOnceItOpens) {
    TempFolder dir;
    const std::string real = dir.path() + "/real.dat";
    writeFileBytes(real, recordLine({400, 256, 1}) + pageBytes(3, 2, {"held"}));
    std::filesystem::create_symlink("_vintu_.dat", dir.noteFile());
    FileFaults faults;
    FaultyFile file(dir.noteFile(), faults);
    PageStore store(file);
    ASSERT_EQ(store.open(), FileOpened::Refused);
    store.savePage(page1({"typed"}), 10, false);
    std::filesystem::remove(dir.noteFile());
    std::filesystem::rename(real, dir.noteFile());
    faults.writes = true;
    ASSERT_TRUE(store.tryLateOpen(store.dueMs()));
    store.retryWhenDue(store.dueMs());
    EXPECT_TRUE(store.unsaved());
    EXPECT_EQ(store.takeMove(1), 16);
    EXPECT_EQ(store.pageText(1).substr(0, 4), "held");
    EXPECT_EQ(store.readPage(16).lines.substr(0, 5), "typed");
    faults.writes = false;
    store.retryWhenDue(store.dueMs());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(Header + Page), pageBytes(3, 2, {"typed"}));
}

// One back-off for every retry: 50 ms, doubled after every failure, at most a second, none
// once something succeeded.
TEST(StoreBackoff, DoublesFromFiftyToASecondAndEndsOnSuccess) {
    Backoff b;
    EXPECT_TRUE(b.due(0));
    std::vector<long long> waits;
    for (long long now = 0, i = 0; i < 7; ++i) {
        b.failed(now);
        waits.push_back(b.atMs() - now);
        now = b.atMs();
    }
    EXPECT_EQ(waits, (std::vector<long long>{50, 100, 200, 400, 800, 1000, 1000}));
    EXPECT_FALSE(b.due(b.atMs() - 1));
    b.succeeded();
    EXPECT_EQ(b.atMs(), -1);
    EXPECT_TRUE(b.due(0));
}

// ---- one conflict page per page

// What a sync client leaves at the path before the note's next save of page 1, and how many
// pages the file then has.
struct SyncCase {
    const char* name;
    std::vector<std::vector<std::string>> theirs;   // their file's pages, page 1 first
    std::size_t pages;
    std::vector<std::string> keptPage;              // the last page's first line afterwards
};

class OneConflictPage : public Store, public testing::WithParamInterface<SyncCase> {};

// Two machines typing on one page: every version from the other side was kept as one more
// page. A later version replaces the kept page in place while it is still as kept.
TEST_P(OneConflictPage, ALaterVersionReplacesTheKeptPageWhileItIsAsKept) {
    auto renameOver = [&](const std::vector<std::vector<std::string>>& pagesOfTheirs) {
        std::string theirs = recordLine({400, 256, 1});
        for (const auto& p : pagesOfTheirs) theirs += pageBytes(3, 2, p);
        writeFileBytes(dir.path() + "/sync.tmp", theirs);
        std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    };
    store.savePage(page1({"mine 1"}), 10, false);
    renameOver({{"theirs 1"}});
    store.savePage(page1({"mine 2"}), 20, false);
    ASSERT_EQ(pages(), 2u);
    ASSERT_EQ(linesOfPage(2), lines({"theirs 1"}));
    renameOver(GetParam().theirs);
    store.savePage(page1({"mine 3"}), 30, false);
    EXPECT_EQ(linesOfPage(1), lines({"mine 3"}));
    ASSERT_EQ(pages(), GetParam().pages);
    EXPECT_EQ(linesOfPage(pages()), lines(GetParam().keptPage));
}

// The note showed the page where it had kept their version, so that page was the user's like
// any other; their next version of page 1 replaced it all the same (found by the data file's
// fuzzer).
TEST_F(Store, AKeptPageTheNoteHasShownIsNotReplaced) {
    auto renameOver = [&](const std::string& pagesOfTheirs) {
        writeFileBytes(dir.path() + "/sync.tmp", recordLine({400, 256, 1}) + pagesOfTheirs);
        std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    };
    renameOver(pageBytes(3, 2, {"theirs 1"}));
    store.savePage(page1({"mine 1"}), 10, false);
    ASSERT_EQ(linesOfPage(2), lines({"theirs 1"}));
    store.readPage(16);   // Page Down to it
    renameOver(pageBytes(3, 2, {"theirs 2"}) + pageBytes(3, 2, {"theirs 1"}));
    store.savePage(page1({"mine 2"}), 20, false);
    ASSERT_EQ(pages(), 3u);
    EXPECT_EQ(linesOfPage(2), lines({"theirs 1"}));
    EXPECT_EQ(linesOfPage(3), lines({"theirs 2"}));
}

// A flush that failed left the kept page pending as it was kept; their later version replaced
// it in place, and the kept page's retry then wrote the earlier version over the later one
// (found by the data file's fuzzer).
TEST_F(Store, ALaterVersionPutInPlaceOfAKeptPageThatWaitsForItsFlushStays) {
    auto renameOver = [&](const std::string& pagesOfTheirs) {
        writeFileBytes(dir.path() + "/sync.tmp", recordLine({400, 256, 1}) + pagesOfTheirs);
        std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    };
    renameOver(pageBytes(3, 2, {"theirs 1"}));
    store.savePage(page1({"mine 1"}), 10, false);
    faults.flushes = true;
    store.flushWhenDue(1000);
    ASSERT_EQ(store.pendingPages().size(), 2u);
    faults.flushes = false;
    renameOver(pageBytes(3, 2, {"theirs 2"}) + pageBytes(3, 2, {"theirs 1"}));
    store.retryWhenDue(store.dueMs());
    store.flush(store.dueMs());
    EXPECT_FALSE(store.unsaved());
    ASSERT_EQ(pages(), 2u);
    EXPECT_EQ(linesOfPage(1), lines({"mine 1"}));
    EXPECT_EQ(linesOfPage(2), lines({"theirs 2"}));
}

// A flush that failed made the page written before it pending as it was written, though the
// note had read another program's page there since: the retry wrote the older text over theirs
// (found by the data file's fuzzer).
TEST_F(Store, AFailedFlushNeverWritesAnOlderTextOverAPageReadSince) {
    store.savePage(page1({"mine 1"}), 10, false);
    writeFileBytes(dir.path() + "/sync.tmp", recordLine({400, 256, 1}) + pageBytes(3, 2, {"theirs"}));
    std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    ASSERT_EQ(store.readPage(1).lines, lines({"theirs"}));   // Page Up to it
    faults.flushes = true;
    store.flushWhenDue(1000);
    faults.flushes = false;
    store.retryWhenDue(store.dueMs());
    store.flush(store.dueMs());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(linesOfPage(1), lines({"theirs"}));
}

INSTANTIATE_TEST_SUITE_P(
    Store, OneConflictPage,
    testing::Values(
        // the note's file with their later page 1, the kept page as the note kept it
        SyncCase{"kept_page_as_kept", {{"theirs 2"}, {"theirs 1"}}, 2, {"theirs 2"}},
        // their file, where they kept the note's own earlier page 1 as their conflict page
        SyncCase{"their_copy_of_the_notes_page", {{"theirs 2"}, {"mine 2"}}, 2, {"theirs 2"}},
        // someone typed on the kept page: it is theirs now, and stays
        SyncCase{"kept_page_changed", {{"theirs 2"}, {"edited"}}, 3, {"theirs 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
