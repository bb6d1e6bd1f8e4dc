// An export interrupted while it writes its -o file (Ctrl+C, the terminal's close, a kill)
// leaves neither that file nor its temporary copy: it used to leave OUT.new of many MB behind.
// The program still ends by the signal, as an interrupted program does.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "records/note_records.h"
#include "tests/script/fixture.h"

using namespace script;
namespace fs = std::filesystem;

namespace {

// vintu-notes with `args` in `folder`, its output to nowhere; the child's pid.
pid_t startNotes(const std::string& folder, const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(VINTU_NOTES_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VINTU_NOTES_PROGRAM, argv.data());
    _exit(127);
}

bool ended(pid_t pid, int& status) { return waitpid(pid, &status, WNOHANG) == pid; }

class NotesInterrupted : public testing::TestWithParam<int> {};

TEST_P(NotesInterrupted, DuringAnExportLeavesNoPartOfItsFile) {
    const int signal = GetParam();
    TempFolder dir;
    // A large sparse file: its export writes for seconds, and its temporary copy shows at once.
    writeFileBytes(dir.noteFile(), recordLine({400, 256, 1}));
    fs::resize_file(dir.noteFile(), 1LL << 30);
    const std::string out = dir.path() + "/out.txt", temp = out + TempSuffix;
    const pid_t pid = startNotes(dir.path(), {"export", "_vintu_.dat", "-o", "out.txt"});
    int status = 0;
    bool before = false;
    for (int tries = 0; tries < 1000 && !before; ++tries) {
        before = ended(pid, status);
        if (!before && fs::exists(temp) && fs::file_size(temp) > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(before) << "the export ended before it could be interrupted";
    ASSERT_TRUE(fs::exists(temp)) << "no temporary copy was begun";
    kill(pid, signal);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_FALSE(fs::exists(temp)) << "the temporary copy is left";
    EXPECT_FALSE(fs::exists(out)) << "a part of the export was kept";
}

INSTANTIATE_TEST_SUITE_P(Notes, NotesInterrupted, testing::Values(SIGINT, SIGHUP, SIGTERM));

}  // namespace
