// What the note does so that no text is lost: F1 keeps page 1, a save that fails is shown and
// tried again, another program's change to the page on the screen is kept, and what the note
// wrote is put on the disk within a second.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "display/sim/sim.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr std::size_t PageSize = 360;
constexpr std::size_t HeaderSize = 24;

std::string header() { return recordLine({400, 256, 1}); }

// The file's page k (from 1): its cursor record and lines.
std::string pageIn(const std::string& bytes, std::size_t k) {
    return bytes.substr(HeaderSize + (k - 1) * PageSize, PageSize);
}

std::size_t pagesOf(const std::string& bytes) { return (bytes.size() - HeaderSize) / PageSize; }

// The help page as the file holds it: each help line without its two leading blanks.
const std::vector<std::string> HelpLines = {
    "Vintu v1.06 Notitieblok.", "Ga met Page Down/Up naar", "de volgende/vorige blad-",
    "zijde. Home is de teller", "aan/uit. Ook selecteren,", "kopi\x89ren en plakken kan.",
    "Heb je XP of een Classic", "Shell Startmenu, zet dan", "vintu.exe direct d'r in.",
    "F3 is Altijd vooraan, en", "F2 niet, werkt ook met R", "muiskey. F12 is herstel.",
    "Programma afsluiten:\xFF" "Esc", "of de middelste muiskey."};

// The `!` of an unsaved page: column 1 of row 1.
bool saveMarkShown() { return screenRow(1).substr(0, 1) == "!"; }

// Files of this process cannot grow past `bytes` while it lives, as on a full disk; a write
// past it fails (the signal it would send is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_IGN);
        set(bytes);
    }
    ~FileSizeLimit() { lift(); }
    void set(rlim_t bytes) {
        rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    void lift() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

void writeBytesAt(const std::string& path, long offset, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, offset, SEEK_SET);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

class SafeNote : public testing::Test {
protected:
    Outcome run(const std::vector<Step>& s, RunOptions options = {}) {
        options.appdata = dir.path();
        return play(s, options);
    }
    TempFolder dir;
};

// F1 wrote the help over page 1 and its text was gone for good.
TEST_F(SafeNote, F1KeepsPageOneAsANewLastPageUnlessItIsTheHelpOrBlank) {
    struct Case {
        const char* name;
        std::vector<std::string> page1;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"own text", {"my own", "", "words"}, true},
        {"the help as saved", HelpLines, false},
        {"all blanks", {}, false},
        // Only byte 32 is blank: zero bytes that the file holds are kept like any text.
        {"zero bytes", {std::string(24, '\0')}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page1 = pageBytes(7, 4, c.page1), page2 = pageBytes(3, 2, {"two"});
        writeFileBytes(dir.noteFile(), header() + page1 + page2);
        std::string screenAfterF1;
        run(steps({"Next", "F1"}), {.whenDone = [&] { screenAfterF1 = screenRow(2); }});
        const std::string bytes = fileBytes(dir.noteFile());
        EXPECT_EQ(screenAfterF1, pageRow(HelpLines[0]));
        EXPECT_EQ(pageIn(bytes, 1).substr(24), pageBytes(0, 0, HelpLines).substr(24));
        EXPECT_EQ(pageIn(bytes, 2), page2);
        ASSERT_EQ(pagesOf(bytes), c.kept ? 3u : 2u);
        if (c.kept) {
            EXPECT_EQ(pageIn(bytes, 3), pageBytes(3, 2, c.page1));
        }
    }
}

// F1 on a file that cannot grow must not print the help over a page 1 it could not keep.
TEST_F(SafeNote, F1LeavesPageOneAndTheScreenWhenPageOneCannotBeKept) {
    const std::string file = header() + pageBytes(5, 3, {"keep me"});
    writeFileBytes(dir.noteFile(), file);
    FileSizeLimit full(file.size());
    std::string row2;
    run(steps({"F1", "idle 3"}), {.whenDone = [&] { row2 = screenRow(2); }});
    full.lift();
    EXPECT_EQ(row2, pageRow("keep me"));
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(48), file.substr(48));
}

// A save that failed was silent: the page on the screen looked saved and was not, and it was
// not tried again once the disk had room.
TEST_F(SafeNote, AFailedSaveShowsTheMarkUntilARetryWritesThePage) {
    const std::string file = header() + pageBytes(3, 2, {"one"});
    writeFileBytes(dir.noteFile(), file);
    FileSizeLimit full(file.size());
    std::vector<bool> marked;
    bool markAtEnd = true;
    run(steps({"Next", "text x", "idle 20", "idle 20"}), {
        .whenDone = [&] { markAtEnd = saveMarkShown(); },
        .afterPass = [&](int pass) {
            marked.push_back(saveMarkShown());
            if (pass == 25) full.lift();   // the disk has room again
        }});
    ASSERT_GT(marked.size(), 30u);
    EXPECT_FALSE(marked[0]);
    EXPECT_TRUE(marked[3]) << "the added page could not be written";
    EXPECT_TRUE(marked[24]);
    EXPECT_FALSE(markAtEnd);
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(pagesOf(bytes), 2u);
    EXPECT_EQ(pageIn(bytes, 2).substr(24, 24), "x                       ");
}

// The mark sits alone at column 1 of row 1, in the page's colours.
TEST_F(SafeNote, TheMarkIsTextColourOnPaperAtColumnOne) {
    const std::string file = header() + pageBytes(3, 2, {"one"});
    writeFileBytes(dir.noteFile(), file);
    FileSizeLimit full(file.size());
    Colour foreground = 0, background = 0;
    std::string row1;
    run(steps({"Next", "idle 3"}), {.whenDone = [&] {
        row1 = screenRow(1);
        foreground = sim::screen()->cellForeground(1, 1);
        background = cellBackground(1, 1);
    }});
    EXPECT_EQ(row1, "!" + std::string(27, ' '));
    EXPECT_EQ(foreground, TextColour);
    EXPECT_EQ(background, PaperColour);
}

// A file another program held at the start was taken for missing: the help was written into
// it at once, over page 1.
TEST_F(SafeNote, AFileThatCannotBeOpenedAtTheStartIsWaitedForAndNeverSetUp) {
    const std::string file = header() + pageBytes(4, 2, {"held elsewhere"});
    const std::string real = dir.path() + "/real.dat";
    writeFileBytes(real, file);
    std::filesystem::create_symlink(DataFileName, dir.noteFile());   // a loop: opens fail
    long long firstPassAt = -1;
    std::vector<bool> marked;
    std::string row2;
    run(steps({"idle 10", "idle 10"}), {
        .whenDone = [&] { row2 = screenRow(2); },
        .afterPass = [&](int pass) {
            if (firstPassAt < 0) firstPassAt = sim::nowMs();
            marked.push_back(saveMarkShown());
            if (pass == 5) std::filesystem::rename(real, dir.noteFile());
        }});
    EXPECT_GE(firstPassAt, 2000);
    ASSERT_GT(marked.size(), 8u);
    EXPECT_TRUE(marked[3]);
    EXPECT_FALSE(marked[7]);
    EXPECT_EQ(row2, pageRow("held elsewhere"));
    EXPECT_EQ(fileBytes(dir.noteFile()).substr(24), file.substr(24));
}

// What was typed while the file was held goes into it as a new last page once it is free; the
// file's own page 1 stays.
TEST_F(SafeNote, TypingWhileTheFileIsHeldAtTheStartGoesToANewLastPage) {
    const std::string file = header() + pageBytes(4, 2, {"held elsewhere"});
    const std::string real = dir.path() + "/real.dat";
    writeFileBytes(real, file);
    std::filesystem::create_symlink(DataFileName, dir.noteFile());
    run(steps({"text Q", "idle 10"}), {.afterPass = [&](int pass) {
        if (pass == 5) std::filesystem::rename(real, dir.noteFile());
    }});
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(pagesOf(bytes), 2u);
    EXPECT_EQ(pageIn(bytes, 1), file.substr(24));
    std::vector<std::string> typed = HelpLines;
    typed[12][20] = 'Q';   // over the 0xFF before "Esc", where the help puts the caret
    EXPECT_EQ(pageIn(bytes, 2).substr(24), pageBytes(0, 0, typed).substr(24));
    EXPECT_EQ(bytes.substr(0, 24), recordLine({400, 256, 16}));
}

// A sync client's or an editor's change to the page on the screen was written over by the
// note's next save.
TEST_F(SafeNote, AnotherProgramsChangeToTheShownPageIsKeptAsANewLastPage) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    run(steps({"idle 3", "text X"}), {.afterPass = [&](int pass) {
        if (pass == 2) writeBytesAt(dir.noteFile(), 48, "theirs");
    }});
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(pagesOf(bytes), 2u);
    EXPECT_EQ(pageIn(bytes, 1).substr(24, 24), "Xine                    ");
    EXPECT_EQ(pageIn(bytes, 2), pageBytes(3, 2, {"theirs"}));
}

// A file renamed over the data file (as sync clients save) took no more of the note's
// writes: they went to the old file, which nobody reads.
TEST_F(SafeNote, TypingAfterAFileWasRenamedOverThePathGoesToTheFileAtThePath) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    const std::string replacement = header() + pageBytes(3, 2, {"synced"});
    run(steps({"idle 3", "text Y"}), {.afterPass = [&](int pass) {
        if (pass != 2) return;
        writeFileBytes(dir.path() + "/sync.tmp", replacement);
        std::filesystem::rename(dir.path() + "/sync.tmp", dir.noteFile());
    }});
    const std::string bytes = fileBytes(dir.noteFile());
    ASSERT_EQ(pagesOf(bytes), 2u);
    EXPECT_EQ(pageIn(bytes, 1).substr(24, 24), "Yine                    ");
    EXPECT_EQ(pageIn(bytes, 2), pageBytes(3, 2, {"synced"}));
}

// Written bytes stayed in the system's cache, where a power cut takes them.
TEST_F(SafeNote, WritesAreFlushedWithinASecondWhileTypingAndSoonAfterItStops) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {}));
    std::vector<long long> writes;   // the clock after each pass that changed the file
    std::string before = fileBytes(dir.noteFile());
    std::vector<long long> flushesBeforeEnd;
    run(steps(joined({repeated("text a", 250), {"idle 100"}})), {
        .whenDone = [&] { flushesBeforeEnd = sim::flushTimes(); },
        .afterPass = [&](int) {
            std::string now = fileBytes(dir.noteFile());
            if (now != before) writes.push_back(sim::nowMs());
            before = now;
        }});
    ASSERT_GT(writes.size(), 200u);
    ASSERT_GE(flushesBeforeEnd.size(), 2u);
    const long long lastWrite = writes.back();
    EXPECT_GT(lastWrite - writes.front(), 2000) << "typing lasted long enough to need two";
    // While typing: the first within a second of the first write, then one a second at least.
    EXPECT_LE(flushesBeforeEnd.front() - writes.front(), 1000 + 20);
    for (std::size_t i = 1; i < flushesBeforeEnd.size(); ++i)
        EXPECT_LE(flushesBeforeEnd[i] - flushesBeforeEnd[i - 1], 1000 + 20);
    // After typing: one flush 200 ms after the last write, and none while idle.
    EXPECT_GE(flushesBeforeEnd.back() - lastWrite, 200);
    EXPECT_LE(flushesBeforeEnd.back() - lastWrite, 200 + 20);
    // The end writes the header and cursor record and flushes them.
    EXPECT_GT(sim::flushTimes().size(), flushesBeforeEnd.size());
}

// An idle note neither writes nor flushes.
TEST_F(SafeNote, AnIdleNoteAsksForNoFlush) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"still"}));
    std::size_t flushes = 99;
    run(steps({"idle 200"}), {.whenDone = [&] { flushes = sim::flushTimes().size(); }});
    EXPECT_EQ(flushes, 0u);
}

}  // namespace
