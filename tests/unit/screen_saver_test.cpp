// The screen saver and the lock on idle are the user's: a note stays open all day, and one that
// switched the screen saver off kept the workstation from locking itself while nobody was at
// it. The note reaches the system only through its window layer, so no source of the note or
// of that layer may ask the system to switch the screen saver off, change its timeout, keep the
// display awake or refuse the screen saver's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char* const settingsChanges[] = {
    "SPI_SETSCREENSAVEACTIVE", "SPI_SETSCREENSAVETIMEOUT", "SPI_SETSCREENSAVERRUNNING",
    "SetThreadExecutionState", "SC_SCREENSAVE", "SC_MONITORPOWER",
};

std::string textOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScreenSaver, NoSourceOfTheNoteAsksTheSystemToChangeIt) {
    const std::filesystem::path root = VINTU_SOURCE_DIR;
    int files = 0;
    for (const char* folder : {"app", "display"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            const std::string text = textOf(entry.path());
            for (const char* change : settingsChanges)
                EXPECT_EQ(text.find(change), std::string::npos) << entry.path() << ": " << change;
        }
    }
    EXPECT_GT(files, 0) << "no sources under " << root;
}

}  // namespace
