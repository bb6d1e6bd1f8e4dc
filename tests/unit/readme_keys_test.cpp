// The users' README names every key and button the note acts on: the keys are read from the
// note's own dispatch and typing code, so a key added there without a word in the README fails
// here.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "tests/script/fixture.h"

namespace {

const std::string Source = VINTU_SOURCE_DIR;

// How the README names each key of app/key_codes.h.
const std::map<std::string, std::string> KeyNames = {
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F12", "F12"},
    {"Insert", "Shift+Insert"},
    {"CtrlInsert", "Ctrl+Insert"},
    {"CtrlC", "Ctrl+C"},
    {"CtrlV", "Shift+Ctrl+V"},
    {"Home", "Home"},
    {"PageUp", "Page Up"},
    {"PageDown", "Page Down"},
    {"Up", "Arrow keys"},
    {"Down", "Arrow keys"},
    {"Left", "Arrow keys"},
    {"Right", "Arrow keys"},
    {"CtrlLeft", "Ctrl+Left"},
    {"CtrlRight", "Ctrl+Right"},
    {"Backspace", "Backspace"},
    {"Enter", "Enter"},
    {"Esc", "Esc"},
};

// Every key:: name the files use.
std::set<std::string> keysUsedIn(std::initializer_list<const char*> files) {
    std::set<std::string> keys;
    const std::regex use(R"(key::(\w+))");
    for (const char* file : files) {
        const std::string text = script::fileBytes(Source + "/" + file);
        for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it)
            keys.insert((*it)[1]);
    }
    return keys;
}

TEST(UsersReadme, NamesEveryKeyAndButtonTheNoteActsOn) {
    const std::string readme = script::fileBytes(Source + "/docs/README.txt");
    ASSERT_FALSE(readme.empty());
    const std::set<std::string> keys = keysUsedIn({"app/main_loop.cpp", "app/typing.cpp"});
    EXPECT_GE(keys.size(), KeyNames.size() - 1) << "the dispatch was not found";
    for (const std::string& key : keys) {
        auto named = KeyNames.find(key);
        ASSERT_NE(named, KeyNames.end()) << "key::" << key << " has no name for the README here";
        EXPECT_NE(readme.find(named->second), std::string::npos) << named->second;
    }
    for (const char* button : {"Left mouse button", "Right mouse button", "Middle mouse button"})
        EXPECT_NE(readme.find(button), std::string::npos) << button;
}

// Ctrl+C after marking with Ctrl closes the note: a user who is not told loses the window.
TEST(UsersReadme, SaysThatACopyOfCtrlMarkedTextCloses) {
    const std::string readme = script::fileBytes(Source + "/docs/README.txt");
    const std::size_t row = readme.find("Ctrl+C, Ctrl+Insert");
    ASSERT_NE(row, std::string::npos);
    EXPECT_NE(readme.substr(row, 200).find("close vintu"), std::string::npos);
}

// The licence shipped in the zip names the release it comes with, which only the build knows.
TEST(UsersReadme, TheLicenceNamesTheBuildsVersion) {
    const std::string licence = script::fileBytes(Source + "/LICENSE.txt");
    EXPECT_EQ(licence.substr(0, licence.find('\n')), "vintu " VINTU_PRODUCT_VERSION);
}

}  // namespace
