// What another program types or a quick hand clicks arrives as it was meant, on whole runs of
// the note: characters sent as keys type themselves and act as no command, Shift+Tab types
// nothing, and a click or an Esc tap quicker than a pass still acts once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr long long Page2Lines = 24 * 16 + 24;   // page 2's cursor record is record 16

std::string printableAscii() {
    std::string text;
    for (char ch = 0x20; ch < 0x7F; ++ch) text += ch;
    return text;
}

// Two pages, page 2 shown: page 1 must stay as it is whatever page 2 gets.
class TypedAsMeant : public ::testing::Test {
protected:
    TempFolder dir;
    RunOptions run;
    int flagsAtEnd = 0, opensAtEnd = 0;
    std::string page1;

    void SetUp() override {
        page1 = pageBytes(4, 3, {"keep me"});
        writeFileBytes(dir.noteFile(), recordLine({CentreX, CentreY, 16}) + page1 + pageBytes(3, 2));
        run.appdata = dir.path();
        run.whenDone = [this] {
            flagsAtEnd = sim::windowFlags();
            opensAtEnd = sim::openCount();
        };
    }

    std::string bytes() const { return fileBytes(dir.noteFile()); }
    std::string line(int row) const { return bytes().substr(Page2Lines + (row - 2) * 24, 24); }
    void expectNoCommandFired() const {
        const std::string file = bytes();
        ASSERT_EQ(file.size(), 744u) << "a page was added";
        EXPECT_EQ(file.substr(0, 24), recordLine({CentreX, CentreY, 16}));
        EXPECT_EQ(file.substr(24, 360), page1);
        EXPECT_EQ(flagsAtEnd & StayOnTop, 0);
        EXPECT_EQ(opensAtEnd, 1);
    }
};

std::string padded(std::string text) {
    text.resize(24, ' ');
    return text;
}

// An auto-type's ';' was F1, '=' F3, 'H' Up, 'Q' Page Down, 'S' Delete, 'X' F12 as well: it
// put the help over page 1, made the note topmost and typed the rest elsewhere.
TEST_F(TypedAsMeant, EveryPrintableCharacterSentAsAKeyTypesItselfAndNothingElse) {
    const std::string text = printableAscii();   // from the blank, which a script line would trim
    std::vector<Step> typed{Step{.packets = text}};
    typed.push_back(idle(120).front());
    Outcome out = play(typed, run);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_FALSE(out.endedEarly);
    expectNoCommandFired();
    for (int row = 2; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(line(row), padded(text.substr((row - 2) * 24, 24)));
    }
}

TEST_F(TypedAsMeant, TextAnAutoTypeSendsLandsWhereTheCaretIs) {
    Outcome out = play(steps({"packet Hello Quentin; eXtra", "idle 30", "Return", "packet a=b│α°²é☺", "idle 30"}), run);
    EXPECT_EQ(out.exitCode, 0);
    expectNoCommandFired();
    EXPECT_EQ(line(2), padded("Hello Quentin; eXtra"));
    EXPECT_EQ(line(3), padded("a=b\xB3\xE0\xF8\xFD\x82\x01"));
}

// Shift+Tab's 9 after its 255 15 once typed a tab that blanked up to eight characters.
TEST_F(TypedAsMeant, ShiftTabLeavesThePageAsItWas) {
    writeFileBytes(dir.noteFile(),
                   recordLine({CentreX, CentreY, 16}) + page1 + pageBytes(3, 2, {"abcdefghij"}));
    Outcome out = play(steps({"shift+Tab", "shift+Tab", "x"}), run);
    EXPECT_EQ(out.exitCode, 0);
    expectNoCommandFired();
    EXPECT_EQ(line(2), padded("xbcdefghij"));
}

// A press and release between two polls was never seen by the loop.
TEST_F(TypedAsMeant, AQuickRightClickSwitchesTheStackingOnce) {
    Outcome out = play(steps({"tap right", "idle 5"}), run);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_NE(flagsAtEnd & StayOnTop, 0);
    EXPECT_EQ(opensAtEnd, 2);
}

TEST_F(TypedAsMeant, AQuickMiddleClickOrEscTapEndsTheNoteAndSavesItsPage) {
    for (const char* tap : {"tap middle", "tap Escape"}) {
        SCOPED_TRACE(tap);
        SetUp();
        Outcome out = play(steps({"packet q", tap, "packet never"}), run);
        EXPECT_EQ(out.exitCode, 0);
        EXPECT_TRUE(out.endedEarly);
        EXPECT_EQ(line(2), padded("q"));
    }
}

}  // namespace
