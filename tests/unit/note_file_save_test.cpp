// Saving the page: a pass writes the page's text only when the file does not hold it already,
// and a text it writes is in the file when the pass ends, not in a buffer of the program.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/script/fixture.h"

using namespace script;

namespace {

// The page's first line starts after the header and the page's cursor record.
constexpr std::size_t Page1Text = 48;
constexpr std::size_t PageTextLength = 14 * 24;

// Tells whether anything was written to a file since the last look. The system reports every
// write as it reaches the file, whoever makes it.
class WriteWatch {
public:
    explicit WriteWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK)) {
        watching_ = fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_MODIFY) >= 0;
    }
    ~WriteWatch() {
        if (fd_ >= 0) close(fd_);
    }
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    bool watching() const { return watching_; }
    bool writtenSinceLastLook() {
        alignas(inotify_event) char events[4096];
        bool written = false;
        while (read(fd_, events, sizeof events) > 0) written = true;
        return written;
    }

private:
    int fd_;
    bool watching_ = false;
};

class SavingThePage : public testing::Test {
protected:
    void SetUp() override { writeFileBytes(dir.noteFile(), file); }
    Outcome run(const std::vector<Step>& s, RunOptions options = {}) {
        options.appdata = dir.path();
        return play(s, options);
    }

    const std::string file = recordLine({CentreX, CentreY, 1}) + pageBytes(5, 3, {"", "hello"});
    TempFolder dir;
};

// Every pass once wrote the whole page, changed or not: about 120 writes a second, for ever.
TEST_F(SavingThePage, PassesThatChangeNoTextWriteNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"idle 20"},
        {"Down", "Right", "Up", "idle 3"},   // caret moves
        {"Home", "Home", "idle 3"},          // the counter on and off
        {"shift+Right", "shift+Right", "Left"},   // marks come and go
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(lines.front());
        writeFileBytes(dir.noteFile(), file);
        WriteWatch watch(dir.noteFile());
        if (!watch.watching()) GTEST_SKIP() << "no file watch here";
        bool written = true;
        run(steps(lines), {.whenDone = [&] { written = watch.writtenSinceLastLook(); }});
        EXPECT_FALSE(written);
        EXPECT_EQ(fileBytes(dir.noteFile()).substr(Page1Text), file.substr(Page1Text));
    }
}

// The text went into the program's file buffer and reached the file only at the next pass's
// seek, so a kill between the two lost it.
TEST_F(SavingThePage, ATypedKeyIsInTheFileWhenItsPassEnds) {
    WriteWatch watch(dir.noteFile());
    if (!watch.watching()) GTEST_SKIP() << "no file watch here";
    std::vector<std::string> lineAfterPass(6);
    std::vector<bool> writtenInPass(6);
    run(steps({"text x", "idle 3"}), {.afterPass = [&](int pass) {
        if (pass >= int(lineAfterPass.size())) return;
        lineAfterPass[pass] = fileBytes(dir.noteFile()).substr(Page1Text + 24, 24);
        writtenInPass[pass] = watch.writtenSinceLastLook();
    }});
    EXPECT_EQ(lineAfterPass[1], "hello                   ");
    EXPECT_EQ(lineAfterPass[2], "hexlo                   ");
    EXPECT_EQ(writtenInPass, (std::vector<bool>{false, false, true, false, false, false}));
    std::string typed = file;
    typed[Page1Text + 24 + 2] = 'x';
    typed.replace(24, 24, recordLine({6, 3}));
    EXPECT_EQ(fileBytes(dir.noteFile()), typed);
}

// A page that the file holds only in part is not taken for saved when it is loaded: the first
// pass writes all of it.
TEST_F(SavingThePage, APageTheFileHoldsInPartIsWrittenWhole) {
    const std::string cut = file.substr(0, Page1Text + 30);
    writeFileBytes(dir.noteFile(), cut);
    std::string afterFirstPass;
    run({}, {.afterPass = [&](int pass) {
        if (pass == 1) afterFirstPass = fileBytes(dir.noteFile());
    }});
    ASSERT_EQ(afterFirstPass.size(), Page1Text + PageTextLength);
    EXPECT_EQ(afterFirstPass.substr(0, cut.size()), cut);
    EXPECT_EQ(afterFirstPass.substr(cut.size()), std::string(PageTextLength - 30, '\0'));
}

}  // namespace
