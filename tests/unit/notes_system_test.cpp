// vintu-notes' default data file off Windows: appdata or APPDATA when set, else the Wine prefix's roaming
// folder of the current user, where the note under Wine keeps it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "notes/system.h"
#include "records/note_records.h"
#include "tests/script/environment.h"
#include "tests/unit/case_names.h"

namespace {

using Variable = script::ScopedVariable;

struct PathCase {
    std::optional<std::string> appdata, prefix;
    std::string path;
};

class DefaultDataPath : public testing::TestWithParam<PathCase> {};

TEST_P(DefaultDataPath, FollowsAppdataThenTheWinePrefix) {
    const PathCase& c = GetParam();
    Variable appdata("APPDATA", c.appdata), lower("appdata", std::nullopt),
        prefix("WINEPREFIX", c.prefix), home("HOME", "/home/ann"), user("USER", "ann");
    EXPECT_EQ(defaultDataPath(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, DefaultDataPath,
    testing::Values(
        PathCase{"/data/notes", "/p", "/data/notes/_vintu_.dat"},
        PathCase{std::nullopt, "/p", "/p/drive_c/users/ann/AppData/Roaming/_vintu_.dat"},
        PathCase{std::nullopt, std::nullopt,
                 "/home/ann/.wine/drive_c/users/ann/AppData/Roaming/_vintu_.dat"}),
    cases::namedBy(&PathCase::path));

// The note and vintu-notes once read the environment each their own way: with APPDATA set the
// note looked for "appdata" alone, so an import checked another file than the note had open.
struct FolderCase {
    std::optional<std::string> upper, lower;
    std::string path;
};

TEST(NoteDataFolder, IsOneRuleForTheNoteAndVintuNotes) {
    const FolderCase cases[] = {
        {"/data/notes", std::nullopt, "/data/notes/_vintu_.dat"},
        {std::nullopt, "/data/lower", "/data/lower/_vintu_.dat"},
        {"/data/notes", "/data/lower", "/data/lower/_vintu_.dat"},
        {"", "/data/lower", "/data/lower/_vintu_.dat"},
    };
    for (const FolderCase& c : cases) {
        Variable upper("APPDATA", c.upper), lower("appdata", c.lower);
        EXPECT_EQ(noteFilePath(), c.path) << c.path;
        EXPECT_EQ(defaultDataPath(), c.path) << c.path;
    }
}

// Off Windows too, the data file's lock is asked (tests/unit/data_file_lock_test.cpp): a file
// that does not exist is held by no note.
TEST(NoteSystemHere, TellsThatNoNoteHoldsAMissingFile) {
    bool known = false;
    EXPECT_FALSE(noteSystem().noteHolds("/any/_vintu_.dat", known));
    EXPECT_TRUE(known);
}

}  // namespace
