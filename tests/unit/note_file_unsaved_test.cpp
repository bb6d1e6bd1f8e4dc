// What is on the screen is never dropped: a key that types no text after another program
// changed or removed the file, a page turn, F1 or an exit while `!` shows, a header whose
// numbers do not fit, and a sync client bringing back the note's own older copies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data_file.h"
#include "app/note_file.h"
#include "display/sim/sim.h"
#include "tests/script/faulty_file.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr std::size_t Header = 24, Page = 360;

std::string header() { return recordLine({400, 256, 1}); }
std::size_t pagesOf(const std::string& bytes) { return (bytes.size() - Header) / Page; }
std::string linesOf(const std::string& bytes, std::size_t k) { return bytes.substr(Header + (k - 1) * Page + 24, Page - 24); }
std::string lines(const std::vector<std::string>& l) { return pageBytes(3, 2, l).substr(24); }
bool saveMarkShown() { return screenRow(1).substr(0, 1) == "!"; }

// The pages of a file whose lines are `text`, from 1; 0 when none is.
std::size_t pageHolding(const std::string& bytes, const std::string& text) {
    for (std::size_t k = 1; k <= pagesOf(bytes); ++k)
        if (linesOf(bytes, k) == text) return k;
    return 0;
}

// The data file's writes and flushes fail while blocked, as on a file made immutable.
FileFaults faults;
void block(bool on) { faults.writes = faults.flushes = on; }

class Unsaved : public testing::Test {
protected:
    void SetUp() override {
        block(false);
        faults.writeCalls = 0;
        useDataFileMaker([](const std::string& path) -> std::unique_ptr<DataFile> {
            return std::make_unique<FaultyFile>(path, faults);
        });
        setenv("TMPDIR", temp.path().c_str(), 1);
    }
    void TearDown() override {
        useDataFileMaker(nullptr);
        unsetenv("TMPDIR");
    }
    Outcome run(const std::vector<Step>& s, RunOptions options = {}) {
        options.appdata = dir.path();
        return play(s, options);
    }
    std::string bytes() const { return fileBytes(dir.noteFile()); }
    std::string rescueFile() const { return dir.path() + "/_vintu_.rescue.dat"; }

    TempFolder dir, temp;
};

// What another program does to the data file while the note shows page 1.
enum class Change { RenamedOver, CopiedInPlace, CutToZero, Deleted };
struct ChangeCase {
    const char* name;
    Change change;
    const char* key;   // the key that types no text: Esc ends the note, Page Down turns
};

class KeyWithoutText : public Unsaved, public testing::WithParamInterface<ChangeCase> {
protected:
    void change(Change c) {
        const std::string theirs = header() + pageBytes(3, 2, {"synced"});
        if (c == Change::RenamedOver) {
            writeFileBytes(dir.path() + "/sync.tmp", theirs);
            std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
        } else if (c == Change::CopiedInPlace) {
            writeFileBytes(dir.noteFile(), theirs);
        } else if (c == Change::CutToZero) {
            std::filesystem::resize_file(dir.noteFile(), 0);
        } else {
            std::filesystem::remove(dir.noteFile());
        }
    }
};

// The key wrote the header and the cursor record into the file at the path, but not the page:
// what the note showed was in no file, and no `!` showed.
TEST_P(KeyWithoutText, WritesThePageOnTheScreenIntoTheFileAtThePath) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    run(steps({"text X", "idle 3", GetParam().key}), {.afterPass = [&](int pass) {
        if (pass == 4) change(GetParam().change);
    }});
    const std::string file = bytes();
    ASSERT_GE(file.size(), Header + Page);
    EXPECT_EQ(linesOf(file, 1), lines({"Xine"}));
    const bool theirsWhole = GetParam().change == Change::RenamedOver || GetParam().change == Change::CopiedInPlace;
    if (theirsWhole) {
        EXPECT_GE(pageHolding(file, lines({"synced"})), 2u);
    }
    EXPECT_EQ(file.substr(Header, 24), recordLine({4, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Note, KeyWithoutText,
    testing::Values(ChangeCase{"RenamedOverThenEsc", Change::RenamedOver, "Escape"},
                    ChangeCase{"RenamedOverThenPageDown", Change::RenamedOver, "Next"},
                    ChangeCase{"CopiedInPlaceThenEsc", Change::CopiedInPlace, "Escape"},
                    ChangeCase{"CopiedInPlaceThenPageDown", Change::CopiedInPlace, "Next"},
                    ChangeCase{"CutToZeroThenEsc", Change::CutToZero, "Escape"},
                    ChangeCase{"CutToZeroThenPageDown", Change::CutToZero, "Next"},
                    ChangeCase{"DeletedThenEsc", Change::Deleted, "Escape"},
                    ChangeCase{"DeletedThenPageDown", Change::Deleted, "Next"}),
    [](const auto& info) { return std::string(info.param.name); });

// A page turn or F1 while `!` showed threw the unsaved page away, and the `!` went.
TEST_F(Unsaved, APageTurnOrF1KeepsTheUnsavedPageAndTheMarkUntilItIsWritten) {
    for (const char* key : {"Next", "Prior", "F1"}) {
        SCOPED_TRACE(key);
        writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {}) + pageBytes(3, 2, {"two"}));
        std::vector<bool> marked;
        run(steps({"Next", "text Q", key, "idle 30"}), {.afterPass = [&](int pass) {
            marked.push_back(saveMarkShown());
            if (pass == 1) block(true);
            if (pass == 20) block(false);
        }});
        ASSERT_GT(marked.size(), 20u);
        EXPECT_TRUE(marked[4]) << "after the key, the page typed on is still unsaved";
        EXPECT_TRUE(marked[18]);
        EXPECT_FALSE(marked.back());
        EXPECT_EQ(linesOf(bytes(), 2), lines({"Qwo"}));
    }
}

// Esc while `!` showed ended the note with the typed text in no file and nothing said.
TEST_F(Unsaved, AnExitThatCannotWriteKeepsThePageInARescueFileThatTheNextStartAdds) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    const std::string before = bytes();
    long long endAt = 0, stoppedAt = 0;
    run(steps({"idle 2", "text Z"}), {.whenDone = [&] { stoppedAt = sim::nowMs(); },
                                       .afterPass = [&](int pass) {
                                           if (pass == 1) block(true);
                                           endAt = sim::nowMs();
                                       }});
    EXPECT_EQ(bytes(), before);
    ASSERT_TRUE(fileExists(rescueFile()));
    const std::string rescue = fileBytes(rescueFile());
    ASSERT_EQ(rescue.size(), Header + Page);
    EXPECT_EQ(linesOf(rescue, 1), lines({"Zine"}));
    EXPECT_GE(sim::nowMs() - stoppedAt, 1000) << "tried again for a second first";
    (void)endAt;

    block(false);
    run(steps({"idle 2"}));
    const std::string after = bytes();
    ASSERT_EQ(pagesOf(after), 2u);
    EXPECT_EQ(linesOf(after, 1), lines({"mine"}));
    EXPECT_EQ(after.substr(Header + Page), pageBytes(3, 2, {"Zine"}));
    EXPECT_FALSE(fileExists(rescueFile()));
}

// A rescue file is never replaced by a later one: the pages of both reach the data file.
TEST_F(Unsaved, ASecondRescueKeepsThePagesOfTheFirst) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    block(true);
    run(steps({"text A"}));
    run(steps({"Prior", "Right", "text B"}));   // from the rescued page that the start shows
    block(false);
    run(steps({"idle 2"}));
    const std::string after = bytes();
    EXPECT_GE(pageHolding(after, lines({"Aine"})), 2u);
    EXPECT_GE(pageHolding(after, lines({"mBne"})), 2u);
    EXPECT_FALSE(fileExists(rescueFile()));
}

// A start that added a rescue file's page but could not flush or remove the rescue file added
// the page again at every later start (found by the data file's fuzzer).
TEST_F(Unsaved, ARescuedPageThatTheFileHoldsAtItsEndIsNotAddedAgain) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}) + pageBytes(3, 2, {"Zine"}));
    writeFileBytes(rescueFile(), header() + pageBytes(3, 2, {"Zine"}));
    run(steps({"idle 2"}));
    EXPECT_EQ(pagesOf(bytes()), 2u);
    EXPECT_FALSE(fileExists(rescueFile()));
}

// Page Down from a page that the file could not take moved on and added the next page past
// it, so that a retry order could leave a hole of zero bytes that was then kept as a page
// (found by the data file's fuzzer).
TEST_F(Unsaved, PageDownFromAPageNotInTheFileYetStaysOnIt) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"one"}));
    run(steps({"Next", "Next", "idle 30"}), {.afterPass = [&](int pass) {
        if (pass == 1) block(true);
        if (pass == 5) block(false);
    }});
    const std::string file = bytes();
    ASSERT_EQ(pagesOf(file), 2u);
    EXPECT_EQ(file.substr(Header + Page), pageBytes(3, 2, {}));
    EXPECT_EQ(file.substr(0, 24), recordLine({400, 256, 16}));
}

// F1 after a file was renamed over the data file read page 1 through the old file and wrote
// the help over the new file's page 1.
TEST_F(Unsaved, F1AfterAFileWasRenamedOverKeepsTheNewFilesPageOne) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}) + pageBytes(3, 2, {"two"}));
    run(steps({"Next", "idle 3", "F1"}), {.afterPass = [&](int pass) {
        if (pass != 3) return;
        writeFileBytes(dir.path() + "/sync.tmp", header() + pageBytes(3, 2, {"synced"}) + pageBytes(3, 2, {"two"}));
        std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    }});
    const std::string file = bytes();
    EXPECT_EQ(linesOf(file, 1).substr(0, 24), "Vintu v1.06 Notitieblok.");
    EXPECT_GE(pageHolding(file, lines({"synced"})), 3u);
}

// A sync client that brings back an older copy of the note's own file made the note keep its
// own page again and again: the file grew by a page at every round trip.
TEST_F(Unsaved, OlderCopiesOfTheNotesOwnPageAreNotKeptAgain) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    std::vector<std::string> copies;
    std::vector<std::string> script;
    for (int i = 0; i < 12; ++i) script.insert(script.end(), {"text a", "idle 3"});
    run(steps(script), {.afterPass = [&](int pass) {
        if (pass % 4 == 0) copies.push_back(bytes());
        if (pass % 4 == 2 && copies.size() >= 2) {
            writeFileBytes(dir.path() + "/sync.tmp", copies[copies.size() - 2]);
            std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
        }
    }});
    const std::string file = bytes();
    EXPECT_EQ(pagesOf(file), 1u);
    EXPECT_EQ(linesOf(file, 1).substr(0, 12), std::string(12, 'a'));
}

// A note with `!` tried the write again in every pass: some 120 tries a second, for ever.
TEST_F(Unsaved, RetriesWhileTheMarkShowsComeAtMostOnceASecondOnceBackedOff) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    std::vector<long long> passEnds;
    int writesAt5s = 0, writesAt15s = 0;
    run(steps({"text X", "idle 40"}), {.afterPass = [&](int pass) {
        if (pass == 1) block(true);
        passEnds.push_back(sim::nowMs());
        if (passEnds.back() < 5000) writesAt5s = faults.writeCalls;
        if (passEnds.back() < 15000) writesAt15s = faults.writeCalls;
    }});
    ASSERT_GT(passEnds.back(), 15000) << "idle passes wait for the retry, not 8 ms";
    EXPECT_LE(writesAt15s - writesAt5s, 10 + 2);
}

// A header whose numbers needed more than 22 characters was written as 25 bytes: page 1's
// cursor record became a line end.
TEST(NoteHeader, APlaceThatDoesNotFitIsNotSavedButThePageIs) {
    TempFolder dir;
    const long long page = 666668, record = 15 * page - 14;   // 10000006
    writeFileBytes(dir.noteFile(), recordLine({10, 20, int(record)}) + pageBytes(7, 4, {"one"}));
    std::filesystem::resize_file(dir.noteFile(), 24 + 360 * page);   // sparse: the page is held
    ASSERT_EQ(freshNoteWindow(), 0);
    AppState s;
    s.file.path = dir.noteFile();
    readWindowPos(s.winX, s.winY);
    openNoteFile(s);
    showStartPage(s);
    EXPECT_EQ(s.pageRecord, record);
    s.winX = -10000, s.winY = -10000;
    closeNoteFile(s);
    const std::string file = fileBytes(dir.noteFile());
    EXPECT_EQ(file.substr(0, 24), recordLine({10, 20, int(record)}));
    EXPECT_EQ(file.substr(24, 360), pageBytes(7, 4, {"one"}));
}

}  // namespace
