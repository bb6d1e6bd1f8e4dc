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

}  // namespace
