// vintu-notes' error paths, through the program itself: each a table row with its one-line
// message and its exit code, and a folder left byte for byte as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "records/note_records.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;
namespace fs = std::filesystem;

namespace {

// A file or folder no one may change while the object lives: without write permission and,
// since permissions do not stop root, immutable as well.
class ReadOnly {
public:
    // The destructor undoes what the constructor set, so the protection lasts exactly as long as
    // the scope. The path must still name the same file when the object dies.
    explicit ReadOnly(std::string path) : path_(std::move(path)) { set(true); }
    ~ReadOnly() { set(false); }
    // A copy would lift the protection when it died, while the first object still counted on it.
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    void set(bool on) {
        bool folder = fs::is_directory(path_);
        // An immutable file refuses chmod even to root, so the flag comes off before the mode
        // changes here and goes on after it below.
        if (!on) flag(false);
        ::chmod(path_.c_str(), on ? (folder ? 0555 : 0444) : (folder ? 0755 : 0644));
        // Setting this flag needs root's privileges; for other users the mode bits already stop a
        // write.
        if (on && ::geteuid() == 0) flag(true);
    }
    void flag(bool on) {
        // The flags are reached through a descriptor, and reading is enough to open one, for a
        // folder as well as for a file without write permission.
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return;
        int flags = 0;
        // The flags are read first so that only the immutable bit changes. Where the file system
        // has no such flags the call fails and nothing is set.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    std::string path_;
};

// Every file under a folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    // A folder is entered with "/" in place of bytes, so one that appears or vanishes shows up
    // even when it is empty. The map sorts by path, so the order of the walk does not matter.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? fileBytes(entry.path().string()) : "/";
    return files;
}

struct ProgramRun {
    // Stays apart from every real exit code, which is 0 to 255; runNotes also gives -1 when a
    // signal ended the program.
    int exitCode = -1;
    std::string out, err;
};

// The program with its arguments, from inside `folder`.
ProgramRun runNotes(const std::string& folder, const std::string& args) {
    // The two output files lie outside `folder`, or they would appear in its snapshot as files the
    // program wrote.
    TempFolder logs;
    const std::string out = logs.path() + "/out", err = logs.path() + "/err";
    // `args` goes to the shell unquoted, so a row can hold several arguments and its relative
    // names resolve inside `folder`.
    const std::string command = "cd '" + folder + "' && APPDATA='" + folder + "' '" +
                                VINTU_NOTES_PROGRAM + "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileBytes(out), fileBytes(err)};
}

// The page's text is 5 + 331 = 336 characters, which is 14 lines of 24.
std::string dataFile() {
    return recordLine({400, 256, 1}) + recordLine({3, 2}) + "hello" + std::string(335 - 4, ' ');
}

// The fixture of every case: _vintu_.dat (one page), a folder "sub", "long.txt" with a line of
// 25 characters, "euro.txt" with a character code page 437 lacks, "ok.txt", and "locked", a
// folder that cannot be written.
void makeFixture(const std::string& dir) {
    writeFileBytes(dir + "/_vintu_.dat", dataFile());
    fs::create_directory(dir + "/sub");
    writeFileBytes(dir + "/long.txt", "fits\n" + std::string(25, 'x') + "\n");
    writeFileBytes(dir + "/euro.txt", "one\ntwo\n5 \xE2\x82\xAC\n");
    writeFileBytes(dir + "/ok.txt", "fine\n");
    fs::create_directory(dir + "/locked");
    writeFileBytes(dir + "/locked/_vintu_.dat", dataFile());
}

struct ErrorCase {
    const char* what;
    std::string args;
    int exitCode;
    std::string message;   // how the one line on standard error begins, after "vintu-notes: "
};

class NotesErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(NotesErrors, SayOneLineExitWithTheirCodeAndWriteNothing) {
    const ErrorCase& c = GetParam();
    TempFolder dir;
    makeFixture(dir.path());
    // The folder's protection stops new files in it but not writes to a file already there, so
    // each has its own. Both come after makeFixture, which writes there, and after `dir`, so they
    // are undone before `dir` is destroyed.
    ReadOnly lockedFile(dir.path() + "/locked/_vintu_.dat");
    ReadOnly locked(dir.path() + "/locked");
    const auto before = snapshot(dir.path());
    ProgramRun run = runNotes(dir.path(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    const std::string line = "vintu-notes: " + c.message;
    EXPECT_EQ(run.err.substr(0, line.size()), line) << c.what;
    // The first line feed must also be the last byte. On empty output both sides are npos, so the
    // check above is the one that catches a silent run.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": one line";
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(snapshot(dir.path()), before) << c.what;
}

const std::string NoteBak = " keeping it as _vintu_.import.bak first";

// Code 2 is a file or folder that cannot be read or written, 3 a request refused for what it holds
// or would overwrite, 4 a wrong command line. A message ending in ": " leaves the reason after it
// unchecked, while one ending in a line feed fixes the whole line.
INSTANTIATE_TEST_SUITE_P(
    Notes, NotesErrors,
    testing::Values(
        ErrorCase{"export: missing file", "export none.dat", 2, "no data file none.dat"},
        ErrorCase{"export: a folder", "export sub", 2, "sub is a folder, not a data file"},
        ErrorCase{"export: read-only output", "export _vintu_.dat -o locked/out.txt", 2,
                  "cannot write locked/out.txt: "},
        ErrorCase{"export: over the data file", "export _vintu_.dat -o ./_vintu_.dat", 3,
                  "will not write the text over the data file ./_vintu_.dat"},
        ErrorCase{"export: a page past the int range", "export _vintu_.dat --page 99999999999", 3,
                  "no page 99999999999 in _vintu_.dat, which holds 1 page"},
        ErrorCase{"export: page 0", "export _vintu_.dat --page 0", 3,
                  "no page 0 in _vintu_.dat, which holds 1 page"},
        ErrorCase{"export: page 2 of 1", "export _vintu_.dat --page 2", 3,
                  "no page 2 in _vintu_.dat, which holds 1 page"},
        ErrorCase{"import: missing text", "import none.txt new.dat", 2, "no text file none.txt"},
        ErrorCase{"import: text is a folder", "import sub new.dat", 2,
                  "sub is a folder, not a text file"},
        ErrorCase{"import: long line", "import long.txt new.dat", 3,
                  "long.txt, line 2, column 25: the line is longer than 24 characters (--wrap breaks it at a blank)"},
        ErrorCase{"import: unknown character", "import euro.txt new.dat", 3,
                  "euro.txt, line 3, column 3: U+20AC is not in code page 437 (--replace writes ? for it)"},
        ErrorCase{"import: existing data file", "import ok.txt _vintu_.dat", 3,
                  "_vintu_.dat exists; --force replaces it," + NoteBak},
        ErrorCase{"import: data file is a folder", "import ok.txt sub --force", 2,
                  "sub is a folder, not a data file"},
        ErrorCase{"import: read-only folder", "import ok.txt locked/new.dat", 2,
                  "cannot write locked/new.dat: "},
        ErrorCase{"import: read-only data file", "import ok.txt locked/_vintu_.dat --force", 2,
                  "cannot write locked/_vintu_.dat: "},
        ErrorCase{"check: missing file", "check none.dat", 2, "no data file none.dat"},
        ErrorCase{"check: a folder", "check sub", 2, "sub is a folder, not a data file"},
        ErrorCase{"no verb", "", 4,
                  "a verb is required: export, import, check, find, list, help (vintu-notes help shows them)"},
        ErrorCase{"unknown option", "export --pages 2", 4,
                  "unknown option --pages for export; a DATAFILE that starts with - goes after -- "
                  "(usage: vintu-notes export [DATAFILE] [-o OUT] [--page N])\n"}),
    cases::namedBy(&ErrorCase::what));

}  // namespace
