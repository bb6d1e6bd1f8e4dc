// vintu-notes as a command line is used: find and list, the version and the help, unknown
// verbs, "-" for standard input and output, and where each answer goes. Each row is a command
// line in a folder holding a three-page data file, with what it must print and its exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;
namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

// The program in `folder` with its arguments and `input` on standard input.
ProgramRun runNotes(const std::string& folder, const std::string& args, const std::string& input) {
    TempFolder logs;
    const std::string in = logs.path() + "/in", out = logs.path() + "/out", err = logs.path() + "/err";
    writeFileBytes(in, input);
    const std::string command = "cd '" + folder + "' && APPDATA='" + folder + "' '" +
                                VINTU_NOTES_PROGRAM + "' " + args + " <'" + in + "' >'" + out +
                                "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileBytes(out), fileBytes(err)};
}

// Page 1 has a cafe and a box line, page 2 is blank, page 3 (the page shown) a capital E
// with acute; the bytes are code page 437.
std::string threePages() {
    return recordLine({400, 256, 31}) + pageBytes(3, 2, {"  Caf\x82 au lait", "phone 555 \xB3 box"}) +
           pageBytes(3, 2) + pageBytes(3, 2, {"", "\x90""COLE"});
}

struct CommandCase {
    const char* what;
    std::string args;
    int exitCode;
    std::string out;          // standard output exactly, or how it begins with `outBegins`
    std::string err;          // how standard error begins; empty: nothing on it
    std::string input = "";   // standard input
    bool outBegins = false;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.what; }

class NotesCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(NotesCommandLine, PrintsWhereItShouldAndExitsWithItsCode) {
    const CommandCase& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.path() + "/_vintu_.dat", threePages());
    ProgramRun run = runNotes(dir.path(), c.args, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    if (c.outBegins) EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << c.what;
    else EXPECT_EQ(run.out, c.out) << c.what;
    if (c.err.empty()) EXPECT_EQ(run.err, "") << c.what;
    else EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.what << "\n" << run.err;
    EXPECT_FALSE(fs::exists(dir.path() + "/-")) << c.what << ": \"-\" is no file name";
}

const std::string Verbs = "the verbs are export, import, check, find, list, help";
const std::string Page1 = "  Caf\xC3\xA9 au lait\nphone 555 \xE2\x94\x82 box\n" + std::string(12, '\n');

INSTANTIATE_TEST_SUITE_P(
    Notes, NotesCommandLine,
    testing::Values(
        CommandCase{"find: an accented letter", "find 'caf\xC3\xA9' _vintu_.dat", 1, "", ""},
        CommandCase{"find: the word as written", "find 'Caf\xC3\xA9' _vintu_.dat", 0,
                    "1:1:  Caf\xC3\xA9 au lait\n", ""},
        CommandCase{"find: a box line", "find '\xE2\x94\x82' _vintu_.dat", 0,
                    "1:2:phone 555 \xE2\x94\x82 box\n", ""},
        CommandCase{"find -i: Latin capitals and ASCII", "find -i '\xC3\xA9' _vintu_.dat", 0,
                    "1:1:  Caf\xC3\xA9 au lait\n3:2:\xC3\x89""COLE\n", ""},
        CommandCase{"find -i: ASCII", "find PHONE _vintu_.dat --ignore-case", 0,
                    "1:2:phone 555 \xE2\x94\x82 box\n", ""},
        CommandCase{"find: nothing found", "find tea _vintu_.dat", 1, "", ""},
        CommandCase{"find: no text", "find", 4, "", "vintu-notes: TEXT is required"},
        CommandCase{"find: no file", "find tea none.dat", 2, "", "vintu-notes: no data file none.dat\n"},
        CommandCase{"list: first lines, the page shown marked", "list _vintu_.dat", 0,
                    "  1  Caf\xC3\xA9 au lait\n  2\n* 3  \xC3\x89""COLE\n", ""},
        CommandCase{"list: no file", "list none.dat", 2, "", "vintu-notes: no data file none.dat\n"},
        CommandCase{"version", "--version", 0, "vintu-notes 1.06\n", ""},
        CommandCase{"help", "help", 0, "vintu-notes 1.06 - the note's pages", "", "", true},
        CommandCase{"--help", "--help", 0, "vintu-notes 1.06 - the note's pages", "", "", true},
        CommandCase{"help of a verb", "help find", 0, "Usage: vintu-notes find TEXT [DATAFILE] [-i]\n",
                    "", "", true},
        CommandCase{"a verb's --help", "export _vintu_.dat --help", 0,
                    "Usage: vintu-notes export [DATAFILE]", "", "", true},
        CommandCase{"help of no verb", "help exprot", 4, "", "vintu-notes: no verb exprot; " + Verbs},
        CommandCase{"unknown verb", "exprot", 4, "", "vintu-notes: unknown verb exprot; " + Verbs},
        CommandCase{"unknown option first", "--bogus", 4, "", "vintu-notes: unknown option --bogus; " + Verbs},
        CommandCase{"no arguments", "", 4, "", "vintu-notes: a verb is required: export, import"},
        CommandCase{"a page that is no number", "export _vintu_.dat --page abc", 4, "",
                    "vintu-notes: --page: a page is a number from 1, not abc"},
        CommandCase{"export -o -: standard output", "export _vintu_.dat -o - --page 1", 0, Page1, ""},
        CommandCase{"import -: standard input, the warning on standard error",
                    "import - new.dat", 0, "wrote 1 page to new.dat\n",
                    "vintu-notes: no running note can be seen from here", "from a pipe\n"},
        CommandCase{"import -: a long line named", "import - new.dat", 3, "",
                    "vintu-notes: standard input, line 1, column 25: the line is longer",
                    std::string(25, 'x') + "\n"}),
    cases::namedBy(&CommandCase::what));

// The help a user reads first tells them the default data file, one example per verb and the
// exit codes.
TEST(NotesHelp, NamesTheDefaultFileAnExamplePerVerbAndTheExitCodes) {
    TempFolder dir;
    const std::string help = runNotes(dir.path(), "help", "").out;
    EXPECT_NE(help.find("DATAFILE is the note's own file when left out: " + dir.path() + "/_vintu_.dat\n"),
              std::string::npos) << help;
    for (const std::string verb : {"export", "import", "check", "find", "list", "help"}) {
        const std::string example = "\n  vintu-notes " + verb;
        const std::size_t at = help.find(example);
        ASSERT_NE(at, std::string::npos) << verb;
        EXPECT_TRUE(help[at + example.size()] == ' ' || help[at + example.size()] == '\n') << verb;
    }
    for (const char* code : {"0 done", "1 check found damage", "2 a file", "4 a wrong command line"})
        EXPECT_NE(help.find(code), std::string::npos) << code;
    EXPECT_EQ(help.find("REQUIRED"), std::string::npos) << help;
}

}  // namespace
