// Every test starts with the environment the test program started with: whatever variable a test
// sets, changes or clears is put back when it ends, by the keeper below. A run of the scripted
// runner once left "appdata" set, which the note's folder lookup prefers, so that the help test,
// run after it in one process (the whole program, or shuffled), named another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/script/environment.h"
#include "tests/script/fixture.h"

namespace {

using script::EnvironmentSnapshot;
using script::ScopedVariable;

class EnvironmentKeeper : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { before_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override {
        if (before_) before_->restore();
        before_.reset();
    }

    std::optional<EnvironmentSnapshot> before_;
};

// Appended while the program's statics are made, before any test runs.
[[maybe_unused]] const bool keeperAppended = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentKeeper);
    return true;
}();

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(EnvironmentSnapshot, PutsBackWhatWasChangedClearedOrAdded) {
    ScopedVariable kept("VINTU_TEST_KEPT", "k"), changed("VINTU_TEST_CHANGED", "c"),
        cleared("VINTU_TEST_CLEARED", "x"), added("VINTU_TEST_ADDED", std::nullopt);
    const EnvironmentSnapshot before;
    ::setenv("VINTU_TEST_CHANGED", "other", 1);
    ::unsetenv("VINTU_TEST_CLEARED");
    ::setenv("VINTU_TEST_ADDED", "new", 1);
    before.restore();
    EXPECT_EQ(variable("VINTU_TEST_KEPT"), "k");
    EXPECT_EQ(variable("VINTU_TEST_CHANGED"), "c");
    EXPECT_EQ(variable("VINTU_TEST_CLEARED"), "x");
    EXPECT_EQ(variable("VINTU_TEST_ADDED"), std::nullopt);
}

// The fault itself: the scripted runner's folder stays set after its run.
TEST(ScriptRun, LeavesTheFolderVariableAsItWas) {
    const std::optional<std::string> before[] = {std::nullopt, "/elsewhere"};
    for (const std::optional<std::string>& old : before) {
        ScopedVariable appdata("appdata", old);
        script::TempFolder dir;
        script::play({}, {.appdata = dir.path()});
        EXPECT_EQ(variable("appdata"), old);
    }
}

}  // namespace
