// Copies that are not whole never replace anything: the start's backup, import's backup and new
// file, export's text, and the repaired copy. A write is made to fail by a limit on the size of
// the files this process may write, as a full disk would fail it; once, a copy whose write
// failed was renamed over the older backup or file all the same.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "notes/verbs.h"
#include "records/backup.h"
#include "records/note_records.h"
#include "tests/script/fixture.h"

using namespace script;

namespace {

constexpr rlim_t Limit = 2000;   // bytes a file may reach while the limit holds

// While it lives, a write past `Limit` bytes of a file fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = Limit;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit old_{};
    void (*signal_)(int) = nullptr;
};

std::string pages(int count, const std::string& line) {
    std::string bytes = recordLine({400, 256, 1});
    for (int k = 0; k < count; ++k) bytes += pageBytes(3, 2, {line + std::to_string(k)});
    return bytes;
}

NoteSystem quietSystem() {
    NoteSystem system;
    system.noteHolds = [](const std::string&, bool& known) { return known = true, false; };
    return system;
}

// What a command leaves: the folder's files (by name) and their bytes.
std::string filesIn(const TempFolder& dir) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        all += entry.path().filename().string() + "=" + fileBytes(entry.path().string()) + "\n";
    return all;
}

struct FailedCopy {
    const char* what;
    std::string data;   // the data file; every folder also holds an older backup and out.txt
    std::function<int(const TempFolder&, Messages)> run;
    std::string message;   // the start of the one line on standard error; "" for the note's backup
    bool backupMade = false;   // import's backup was whole: it holds the data file
};

class NotWhole : public testing::TestWithParam<FailedCopy> {};

TEST_P(NotWhole, ReplacesNothingAndLeavesNoTemporaryFile) {
    const FailedCopy& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.noteFile(), c.data);
    writeFileBytes(dir.path() + "/_vintu_.bak", "older backup");
    writeFileBytes(dir.path() + "/_vintu_.import.bak", "older import backup");
    writeFileBytes(dir.path() + "/out.txt", "older text");
    writeFileBytes(dir.path() + "/long.txt", std::string(3000, 'x') + "\n");
    if (c.backupMade) writeFileBytes(dir.path() + "/_vintu_.import.bak", c.data);
    const std::string before = filesIn(dir);
    if (c.backupMade) writeFileBytes(dir.path() + "/_vintu_.import.bak", "older import backup");
    std::ostringstream out, err;
    int code;
    {
        FileSizeLimit limit;
        code = c.run(dir, {out, err});
    }
    EXPECT_EQ(filesIn(dir), before);
    if (c.message.empty()) return;
    EXPECT_EQ(code, ExitFileError);
    EXPECT_EQ(err.str().substr(0, c.message.size()), c.message) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Copies, NotWhole,
    testing::Values(
        FailedCopy{"the backup at start", pages(8, "page "),
                   [](const TempFolder& dir, Messages) {
                       return backupNoteFile(dir.noteFile(), BackupKind::AtStart) ? 0 : 2;
                   }, ""},
        FailedCopy{"import's backup", pages(8, "page "),
                   [](const TempFolder& dir, Messages m) {
                       return importNotes(dir.path() + "/long.txt", dir.noteFile(), {.wrap = true, .force = true},
                                          quietSystem(), m);
                   }, "vintu-notes: cannot keep "},
        FailedCopy{"import's new file", pages(1, "page "),
                   [](const TempFolder& dir, Messages m) {
                       return importNotes(dir.path() + "/long.txt", dir.noteFile(), {.wrap = true, .force = true},
                                          quietSystem(), m);
                   }, "vintu-notes: cannot write ", true},
        FailedCopy{"export's text", pages(80, "a line of the page "),
                   [](const TempFolder& dir, Messages m) {
                       return exportNotes(dir.noteFile(), dir.path() + "/out.txt", "", m);
                   }, "vintu-notes: cannot write "},
        FailedCopy{"the repaired copy", pages(8, "a\tb "),
                   [](const TempFolder& dir, Messages m) { return checkNotes(dir.noteFile(), true, m); },
                   "vintu-notes: cannot write "}),
    [](const testing::TestParamInfo<FailedCopy>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
