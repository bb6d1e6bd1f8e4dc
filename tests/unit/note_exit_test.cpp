// The exit and its rescues: an exit that neither folder takes a rescue from leaves the note
// open with its `!`; each rescue is a whole file of its own, taken only by the note of its data
// file; a damaged rescue is kept aside.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/data_file.h"
#include "app/rescue.h"
#include "display/sim/sim.h"
#include "records/note_claim.h"
#include "tests/script/faulty_file.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr std::size_t Header = 24, Page = 360;

std::string header() { return recordLine({400, 256, 1}); }
std::size_t pagesOf(const std::string& bytes) { return bytes.size() < Header ? 0 : (bytes.size() - Header) / Page; }
std::string linesOf(const std::string& bytes, std::size_t k) { return bytes.substr(Header + (k - 1) * Page + 24, Page - 24); }
std::string lines(const std::vector<std::string>& l) { return pageBytes(3, 2, l).substr(24); }
bool saveMarkShown() { return screenRow(1).substr(0, 1) == "!"; }

FileFaults faults;
void block(bool on) { faults.writes = faults.flushes = on; }

// The rescues that the folders took, and every one asked for.
std::vector<std::string> rescuesAsked;
std::string fullFolder;   // a folder that takes no rescue; "*" for every folder
bool writeUnlessFull(const std::string& path, const std::string& bytes) {
    rescuesAsked.push_back(path);
    if (fullFolder == "*" || path.rfind(fullFolder, 0) == 0) return false;
    writeFileBytes(path, bytes);
    return true;
}

class Exit : public testing::Test {
protected:
    void SetUp() override {
        block(false);
        rescuesAsked.clear();
        fullFolder = "\x01";
        useDataFileMaker([](const std::string& path) -> std::unique_ptr<DataFile> {
            return std::make_unique<FaultyFile>(path, faults);
        });
        useRescueWriter(writeUnlessFull);
        setenv("TMPDIR", temp.path().c_str(), 1);
    }
    void TearDown() override {
        useDataFileMaker(nullptr);
        useRescueWriter(nullptr);
        unsetenv("TMPDIR");
    }
    Outcome run(const TempFolder& appdata, const std::vector<Step>& s, RunOptions options = {}) {
        options.appdata = appdata.path();
        return play(s, options);
    }
    // Blocked from the first pass on, so the typed Z is never in the file.
    Outcome runBlocked(const std::vector<Step>& s, std::vector<bool>* marks = nullptr, std::vector<long long>* times = nullptr) {
        return run(dir, s, {.afterPass = [=](int pass) {
            if (pass == 1) block(true);
            if (marks) marks->push_back(saveMarkShown());
            if (times) times->push_back(sim::nowMs());
        }});
    }
    std::string inTemp(const TempFolder& appdata) const {
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08lx", static_cast<unsigned long>(noteClaimHash(claimedNotePath(appdata.noteFile()))));
        return temp.path() + "/_vintu_.rescue." + tag + ".dat";
    }
    std::string beside(const char* name = "_vintu_.rescue.dat") const { return dir.path() + "/" + name; }

    TempFolder dir, other, temp;
};

// Esc or the middle button with both folders full ended the note after a second: the typed
// page was in no file and no rescue, and nothing said so.
TEST_F(Exit, WithBothFoldersFullTheNoteStaysWithItsMarkAndASecondEscWithinThreeSecondsEndsIt) {
    for (const char* exitStep : {"Escape", "mouse middle"}) {
        SCOPED_TRACE(exitStep);
        writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
        const std::string before = fileBytes(dir.noteFile());
        fullFolder = "*";
        rescuesAsked.clear();
        std::vector<bool> marks;
        const std::size_t exitPass = 4;   // the first pass, idle 2, Z, then the exit's
        const Outcome out = runBlocked(steps({"idle 2", "text Z", exitStep, "text Q"}), &marks);
        EXPECT_FALSE(out.endedEarly) << "the exit left the note open: Q was typed";
        EXPECT_EQ(out.exitCode, 0) << "the second Esc ended it";
        ASSERT_GT(marks.size(), exitPass + 2);
        EXPECT_TRUE(marks[exitPass]) << "the `!` stays after the refused exit";
        EXPECT_TRUE(marks[exitPass + 2]);
        EXPECT_EQ(rescuesAsked.size(), 4u) << "beside the file, then the temporary folder, at the refused exit and at the last try";
        EXPECT_EQ(fileBytes(dir.noteFile()), before);
        block(false);
    }
}

// A second Esc long after the refused one is a new exit: the rescue is tried again, and the
// note stays again where neither folder takes it.
TEST_F(Exit, AnEscMoreThanThreeSecondsLaterTriesTheRescueAgain) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    fullFolder = "*";
    std::vector<long long> times;
    const Outcome out = runBlocked(steps({"idle 2", "text Z", "Escape", "idle 12"}), nullptr, &times);
    ASSERT_GT(times.size(), 18u);
    ASSERT_GT(times[18] - times[4], 3000) << "the idle passes wait for the retry's back-off";
    EXPECT_EQ(out.exitCode, -1) << "the final Esc did not end the note either";
    EXPECT_GE(rescuesAsked.size(), 4u);
}

// The end of the session ends the note after its last try, rescue or not.
TEST_F(Exit, TheSessionsEndEndsTheNoteAfterTheLastTry) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    fullFolder = "*";
    const Outcome out = runBlocked(steps({"idle 2", "text Z"}), nullptr, nullptr);
    (void)out;
    rescuesAsked.clear();
    long long endedAt = 0, askedAt = 0;
    const Outcome ended = run(dir, steps({"idle 2", "text Y"}), {.whenDone = [&] { sim::endSession(); askedAt = sim::nowMs(); },
                                                                  .afterPass = [&](int pass) {
                                                                      if (pass == 1) block(true);
                                                                      endedAt = sim::nowMs();
                                                                  }});
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(rescuesAsked.size(), 2u);
    EXPECT_GE(sim::nowMs() - askedAt, 1000) << "tried again for a second first";
    block(false);
}

// A rescue in the temporary folder went to whichever note started next: another profile's new
// file got a page of NUL bytes and this note's text, and the rescue was deleted.
TEST_F(Exit, ARescueInTheTemporaryFolderIsTakenOnlyByTheNoteOfItsDataFile) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    fullFolder = dir.path();
    runBlocked(steps({"idle 2", "text Z"}));
    block(false);
    ASSERT_TRUE(fileExists(inTemp(dir)));
    EXPECT_EQ(rescuesOf(dir.noteFile()).size(), 1u) << "one exit, one rescue";
    EXPECT_EQ(linesOf(fileBytes(inTemp(dir)), 1), lines({"Zine"}));

    run(other, steps({"idle 2"}));
    const std::string theirs = fileBytes(other.noteFile());
    EXPECT_EQ(pagesOf(theirs), 1u) << "the other profile's new file holds its help page alone";
    EXPECT_TRUE(fileExists(inTemp(dir))) << "and this note's rescue is still there";

    run(dir, steps({"idle 2"}));
    const std::string mine = fileBytes(dir.noteFile());
    ASSERT_EQ(pagesOf(mine), 2u);
    EXPECT_EQ(linesOf(mine, 2), lines({"Zine"}));
    EXPECT_FALSE(fileExists(inTemp(dir)));
}

// A rescue file cut short was appended to at a misaligned offset: the next start added a page
// mixing both, with a cursor record shown as text, and deleted the rescue.
TEST_F(Exit, EachRescueIsAWholeFileOfItsOwnAndADamagedOneIsKeptAside) {
    useRescueWriter(nullptr);   // the real writer: the rescue checked as every copy is
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    const std::string cut = (header() + pageBytes(3, 2, {"older"})).substr(0, 224);
    run(dir, steps({"idle 2", "text Z"}), {.afterPass = [&](int pass) {
        if (pass == 1) block(true);
        if (pass == 2) writeFileBytes(beside(), cut);   // an older exit's, cut short by a kill
    }});
    block(false);
    EXPECT_EQ(fileBytes(beside()), cut) << "the damaged rescue is never written to";
    const std::string second = fileBytes(beside("_vintu_.rescue-2.dat"));
    EXPECT_EQ(second, header() + pageBytes(3, 2, {"Zine"}));
    EXPECT_FALSE(fileExists(beside("_vintu_.rescue-2.dat.new")));

    run(dir, steps({"idle 2"}));
    const std::string after = fileBytes(dir.noteFile());
    ASSERT_EQ(pagesOf(after), 2u) << "the whole rescue's page alone is added";
    EXPECT_EQ(after.substr(Header + Page), pageBytes(3, 2, {"Zine"}));
    EXPECT_FALSE(fileExists(beside("_vintu_.rescue-2.dat")));
    EXPECT_FALSE(fileExists(beside()));
    EXPECT_EQ(fileBytes(beside("_vintu_.rescue.dat.damaged")), cut) << "kept aside, never deleted";

    run(dir, steps({"idle 2"}));
    EXPECT_EQ(pagesOf(fileBytes(dir.noteFile())), 2u) << "a rescue kept aside is never added";
    EXPECT_EQ(fileBytes(beside("_vintu_.rescue.dat.damaged")), cut);
}

// A start on a file that still took no write showed the old page without `!` while the last
// session's typing sat unseen in the rescue; the next exit then rescued it again.
TEST_F(Exit, AStartThatCannotAddTheRescueShowsTheRescuedPageWithTheMark) {
    writeFileBytes(dir.noteFile(), header() + pageBytes(3, 2, {"mine"}));
    writeFileBytes(beside(), header() + pageBytes(3, 2, {"older"}) + pageBytes(3, 2, {"rescued"}));
    block(true);
    std::vector<std::string> rows;
    std::vector<bool> marks;
    run(dir, steps({"idle 2"}), {.afterPass = [&](int) {
        rows.push_back(screenRow(2));
        marks.push_back(saveMarkShown());
    }});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "  rescued                   ");
    EXPECT_TRUE(marks.front());
    EXPECT_EQ(rescuesOf(dir.noteFile()).size(), 1u) << "the page shown is kept in its rescue, not in a copy";

    block(false);
    run(dir, steps({"idle 2"}));
    const std::string after = fileBytes(dir.noteFile());
    ASSERT_EQ(pagesOf(after), 3u);
    EXPECT_EQ(linesOf(after, 2), lines({"older"}));
    EXPECT_EQ(linesOf(after, 3), lines({"rescued"}));
    EXPECT_TRUE(rescuesOf(dir.noteFile()).empty());
}

// A rescue's name: beside the file the name older versions read comes first, then numbered ones;
// in the temporary folder each names its data file's claim, and a rescue never takes the name
// of one that is there.
TEST(RescueNames, ComeInOrderAndNeverTakeTheNameOfARescueThere) {
    TempFolder dir, temp;
    setenv("TMPDIR", temp.path().c_str(), 1);
    const std::string data = dir.noteFile();
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08lx", static_cast<unsigned long>(noteClaimHash(claimedNotePath(data))));
    const std::string inTemp = temp.path() + "/_vintu_.rescue." + tag;
    EXPECT_EQ(newRescuePath(data, false), dir.path() + "/_vintu_.rescue.dat");
    EXPECT_EQ(newRescuePath(data, true), inTemp + ".dat");
    writeFileBytes(dir.path() + "/_vintu_.rescue.dat", "x");
    writeFileBytes(inTemp + ".dat", "x");
    EXPECT_EQ(newRescuePath(data, false), dir.path() + "/_vintu_.rescue-2.dat");
    EXPECT_EQ(newRescuePath(data, true), inTemp + "-2.dat");
    writeFileBytes(dir.path() + "/_vintu_.rescue-7.dat", "x");
    EXPECT_EQ(newRescuePath(data, false), dir.path() + "/_vintu_.rescue-8.dat") << "after the newest";
    writeFileBytes(dir.path() + "/_vintu_.rescue-8.dat.new", "x");
    EXPECT_EQ(newRescuePath(data, false), dir.path() + "/_vintu_.rescue-9.dat") << "nor a copy under way";
    std::vector<std::string> found;
    for (const RescueFile& r : rescuesOf(data)) found.push_back(r.path.substr(r.path.find("_vintu_")));
    EXPECT_EQ(found, (std::vector<std::string>{"_vintu_.rescue.dat", "_vintu_.rescue-7.dat", std::string("_vintu_.rescue.") + tag + ".dat"}));
    unsetenv("TMPDIR");
}

// A rescue is whole only as the note writes it: a header and whole pages, every record ending
// where it must.
TEST(RescueNames, AWholeRescueIsAHeaderAndWholePages) {
    const std::string one = header() + pageBytes(3, 2, {"a"});
    EXPECT_TRUE(wholeRescue(one));
    EXPECT_TRUE(wholeRescue(one + pageBytes(3, 2, {"b"})));
    EXPECT_FALSE(wholeRescue(header()));
    EXPECT_FALSE(wholeRescue(one.substr(0, 224)));
    EXPECT_FALSE(wholeRescue(one + "x"));
    EXPECT_FALSE(wholeRescue(one.substr(12) + std::string(12, ' ')));
    EXPECT_FALSE(wholeRescue(std::string(one.size(), '\0')));
}

}  // namespace
