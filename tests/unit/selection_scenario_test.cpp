// Whole runs of the note on the stand-in: marking, copying and pasting on the help page, as the
// end-to-end tests play the same scenario files to the real window.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "display/sim/sim.h"
#include "tests/script/fixture.h"
#include "tests/script/script.h"

namespace {

// A fresh data folder per test, so every run starts with the help page.
class SelectionScenario : public ::testing::Test {
protected:
    script::TempFolder folder;

    script::Outcome play(const std::string& name, std::optional<std::string> clipboard = {}) {
        script::RunOptions run;
        run.appdata = folder.path();
        run.clipboard = clipboard;
        run.whenDone = [this] { cells = script::cellsText(); };
        script::Outcome outcome = script::play(script::scenario(name), run);
        EXPECT_EQ(outcome.unknownKey, "");
        return outcome;
    }

    std::string dataFile() const { return script::fileBytes(folder.noteFile()); }

    // The page line of row `row` (2 to 15) of page 1 as saved.
    std::string savedRow(int row) const { return dataFile().substr(row * 24, 24); }

    // The characters of one screen row as the note showed it when its steps were done.
    std::string shownRow(int row) const {
        std::istringstream records(cells);
        std::string record, text;
        for (int i = 0; records >> record; ++i)
            if (i / 28 == row - 1) text += static_cast<char>(std::stoi(record.substr(0, 2), nullptr, 16));
        return text;
    }

    std::string cells;
};

const std::string helpFirstLine = "Vintu v1.06 Notitieblok.";

TEST_F(SelectionScenario, ShiftMarkedWordCopiedWithCtrlInsertAndTheNoteGoesOn) {
    script::Outcome outcome = play("select_help_word_shift.txt");
    EXPECT_EQ(outcome.clipboard, "kopi\xC3\xABren");
    EXPECT_FALSE(outcome.endedEarly);
    EXPECT_EQ(outcome.exitCode, 0);
}

TEST_F(SelectionScenario, CtrlMarkedWordCopiedEndsTheNote) {
    script::Outcome outcome = play("select_help_word_ctrl.txt");
    EXPECT_EQ(outcome.clipboard, "kopi\xC3\xABren");
    EXPECT_EQ(outcome.exitCode, 0);
}

TEST_F(SelectionScenario, ShiftInsertPastesUnicodeAsCodePage437) {
    play("select_paste_shift_insert.txt", "a\xC3\xAB\xE2\x82\xAC" "b");
    EXPECT_EQ(savedRow(14), "Programma afsluiten:a\x89?b");
}

// A paste reaching row 16 leaves the page where it is: nothing scrolls, and what would go
// below row 15 is dropped (it once showed its next line in row 16, below the page).
TEST_F(SelectionScenario, ThousandBytePasteNeverScrolls) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += static_cast<char>('A' + i % 26);
    play("select_paste_shift_insert.txt", text);
    EXPECT_EQ(savedRow(2), helpFirstLine);
    EXPECT_EQ(savedRow(14), "Programma afsluiten:ABCD");
    EXPECT_EQ(savedRow(15), text.substr(4, 24));
    EXPECT_EQ(dataFile().size(), 16u * 24u);
    EXPECT_EQ(shownRow(2), "  " + helpFirstLine + "  ");
    EXPECT_EQ(shownRow(16), std::string(28, ' '));
}

TEST_F(SelectionScenario, TabAndLineFeedOnTheBottomRowNeverScroll) {
    play("select_paste_to_bottom_row.txt", std::string(50, 'x'));
    EXPECT_EQ(shownRow(16), std::string(28, ' '));
    EXPECT_EQ(shownRow(2), "  " + helpFirstLine + "  ");
    EXPECT_EQ(savedRow(2), helpFirstLine);
    EXPECT_EQ(dataFile().size(), 16u * 24u);
}

}  // namespace
