// vintu-notes as a command line is used: find and list, the version and the help, unknown
// verbs, "-" for standard input and output, and where each answer goes. Each row is a command
// line in a folder holding a three-page data file, with what it must print and its exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "records/utf8.h"
#include "tests/script/fixture.h"
#include "tests/unit/case_names.h"

using namespace script;
namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    // Stays -1 when the command did not end by exiting, a value no real exit code can take.
    int exitCode = -1;
    std::string out, err;
};

// The program in `folder` with its arguments and `input` on standard input.
ProgramRun runNotes(const std::string& folder, const std::string& args, const std::string& input) {
    // The redirected files live in a folder of their own, so they cannot be taken for something
    // the program made in `folder`.
    TempFolder logs;
    const std::string in = logs.path() + "/in", out = logs.path() + "/out", err = logs.path() + "/err";
    writeFileBytes(in, input);
    // The change of folder lets a row use bare names such as new.dat, and APPDATA puts the default
    // data file in the same place. `args` goes to the shell as it stands, so a row must quote its
    // own blanks; the paths are in single quotes and must not contain one.
    const std::string command = "cd '" + folder + "' && APPDATA='" + folder + "' '" +
                                VINTU_NOTES_PROGRAM + "' " + args + " <'" + in + "' >'" + out +
                                "' 2>'" + err + "'";
    // The value is a wait status, not an exit code, and has to be unpacked by the macros below.
    // The outputs are read into strings before `logs` goes out of scope.
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileBytes(out), fileBytes(err)};
}

// Page 1 has a cafe and a box line, page 2 is blank, page 3 (the page shown) a capital E
// with acute and a phrase across a line end; the bytes are code page 437.
std::string threePages() {
    // Record 31 is 2 * 15 + 1, the start of page 3. The literal "\x90" is closed before COLE
    // because C is a hex digit and would be read as part of the escape.
    return recordLine({400, 256, 31}) + pageBytes(3, 2, {"  Caf\x82 au lait", "phone 555 \xB3 box"}) +
           pageBytes(3, 2) +
           pageBytes(3, 2, {"", "\x90""COLE", "GNU General Public", "License, version 3"});
}

// A text as UTF-16 with its byte order mark, either end first.
std::string utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        // A unit is split by value, not copied from memory, so the result does not depend on the
        // machine's own byte order: U+2551 gives 25 and 51. The casts are needed because braces
        // refuse a narrowing conversion.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        // The braces build a string of exactly two bytes, so the zero high byte of an ASCII letter
        // is kept.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct CommandCase {
    const char* what;
    std::string args;
    int exitCode;
    std::string out;          // standard output exactly, or how it begins with `outBegins`
    std::string err;          // how standard error begins; empty: nothing on it
    // The defaults let most rows stop after `err`. The fields are filled by position, so a row
    // that gives `imported` must also write out `outBegins`.
    std::string input = "";   // standard input
    bool outBegins = false;
    std::string imported = "";   // when not empty: what new.dat exports after the run
};

// gtest finds this by the argument's type, so it has to stay in the type's namespace. Without it a
// failure would show the case as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.what; }

class NotesCommandLine : public testing::TestWithParam<CommandCase> {};

// Runs the built program through a shell, in a new folder for each row, so a new.dat from one
// import cannot reach the next. Standard output is compared whole unless the row says otherwise;
// standard error is compared by its beginning, or must be empty.
TEST_P(NotesCommandLine, PrintsWhereItShouldAndExitsWithItsCode) {
    const CommandCase& c = GetParam();
    TempFolder dir;
    writeFileBytes(dir.path() + "/_vintu_.dat", threePages());
    // A plain text beside the data file, for the rows that name it where a data file belongs.
    writeFileBytes(dir.path() + "/notes.txt", "Some notes\nof mine\n");
    ProgramRun run = runNotes(dir.path(), c.args, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    if (c.outBegins) EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << c.what;
    else EXPECT_EQ(run.out, c.out) << c.what;
    if (c.err.empty()) EXPECT_EQ(run.err, "") << c.what;
    else EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << c.what << "\n" << run.err;
    // A program that took "-" for a name would leave such a file in the folder and might still
    // exit with 0.
    EXPECT_FALSE(fs::exists(dir.path() + "/-")) << c.what << ": \"-\" is no file name";
    if (!c.imported.empty()) {
        // A second run reads the new file back, so an import is judged by the text it stored and
        // not just by its message.
        EXPECT_EQ(runNotes(dir.path(), "export new.dat", "").out, c.imported) << c.what;
    }
}

const std::string Verbs = "the verbs are export, import, check, find, list, help";
// Two lines of text and 12 blank ones: an exported page has 14 lines, blank ones included. The
// code page 437 bytes 82 and B3 come out as UTF-8.
const std::string Page1 = "  Caf\xC3\xA9 au lait\nphone 555 \xE2\x94\x82 box\n" + std::string(12, '\n');
// An imported page's text as export gives it back: its lines, then the blank ones to 14.
std::string pageOf(const std::string& lines, int count) { return lines + std::string(14 - count, '\n'); }
// A wrong command line ends its message with the usage of the verb it was given, so these two
// follow the message in the rows below.
const std::string FindUsage = " (usage: vintu-notes find TEXT [DATAFILE] [-i])\n";
const std::string ExportUsage = " (usage: vintu-notes export [DATAFILE] [-o OUT] [--page N])\n";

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
        CommandCase{"import -: standard input", "import - new.dat", 0,
                    "wrote 1 page to new.dat\n", "", "from a pipe\n"},
        CommandCase{"import -: a long line named", "import - new.dat", 3, "",
                    "vintu-notes: standard input, line 1, column 25: the line is longer",
                    std::string(25, 'x') + "\n"},
        CommandCase{"import: UTF-16 with its mark, little end first", "import - new.dat", 0,
                    "wrote 1 page to new.dat\n", "", utf16(u"Caf\u00e9 \u2551\r\nnow\r\n", false),
                    false, pageOf("Caf\xC3\xA9 \xE2\x95\x91\nnow\n", 2)},
        CommandCase{"import: UTF-16 with its mark, big end first", "import - new.dat", 0,
                    "wrote 1 page to new.dat\n", "", utf16(u"Caf\u00e9 \u2551\r\nnow\r\n", true),
                    false, pageOf("Caf\xC3\xA9 \xE2\x95\x91\nnow\n", 2)},
        CommandCase{"import: UTF-8 with its mark", "import - new.dat", 0, "wrote 1 page to new.dat\n",
                    "", "\xEF\xBB\xBF" "Caf\xC3\xA9\n", false, pageOf("Caf\xC3\xA9\n", 1)},
        CommandCase{"import: not UTF-8", "import - new.dat", 3, "",
                    "vintu-notes: standard input, line 1, column 4: not UTF-8: save it as UTF-8\n",
                    "Caf\xE9\n"},
        CommandCase{"import: a tab laid to the next column of eight", "import - new.dat", 0,
                    "wrote 1 page to new.dat\n", "", "name\t555\n", false,
                    pageOf("name    555\n", 1)},
        CommandCase{"import --wrap: a break at the last blank, never in a word",
                    "import - new.dat --wrap", 0, "wrote 1 page to new.dat\n", "",
                    "Free Software Foundation, Inc.\n", false,
                    pageOf("Free Software\nFoundation, Inc.\n", 2)},
        CommandCase{"import --wrap: a word longer than a line is cut", "import - new.dat --wrap", 0,
                    "wrote 1 page to new.dat\n", "", "a " + std::string(30, 'w') + "\n", false,
                    pageOf("a\n" + std::string(24, 'w') + "\nwwwwww\n", 3)},
        CommandCase{"export of a text in place of the data file", "export notes.txt", 2, "",
                    "vintu-notes: notes.txt is not a vintu data file\n"},
        CommandCase{"find in a text", "find notes notes.txt", 2, "",
                    "vintu-notes: notes.txt is not a vintu data file\n"},
        CommandCase{"list of a text", "list notes.txt", 2, "",
                    "vintu-notes: notes.txt is not a vintu data file\n"},
        CommandCase{"find: a phrase across a line end", "find 'Public License' _vintu_.dat", 0,
                    "3:3:GNU General Public License, version 3\n", ""},
        CommandCase{"find -i: a phrase across a line end", "find -i 'public license,' _vintu_.dat",
                    0, "3:3:GNU General Public License, version 3\n", ""},
        CommandCase{"find: a character the note cannot show", "find 'caf\xE2\x82\xAC' _vintu_.dat", 1,
                    "", "vintu-notes: no line can hold caf\xE2\x82\xAC: U+20AC is not in code page 437\n"},
        CommandCase{"find: a word longer than a line", "find " + std::string(25, 'x') + " _vintu_.dat",
                    1, "", "vintu-notes: no line can hold " + std::string(25, 'x') +
                               ": a word of it is longer than a line (24 characters)\n"},
        CommandCase{"find: an unknown option", "find -I tea _vintu_.dat", 4, "",
                    "vintu-notes: unknown option -I for find; a TEXT that starts with - goes after --" +
                        FindUsage},
        CommandCase{"find: a TEXT with - after --", "find -- -I _vintu_.dat", 1, "", ""},
        CommandCase{"export: values joined to their options", "export _vintu_.dat --page=1 -o-", 0,
                    Page1, ""},
        CommandCase{"export: an empty value", "export _vintu_.dat --page=", 4, "",
                    "vintu-notes: --page needs N, not an empty one" + ExportUsage},
        CommandCase{"export: an option given twice", "export _vintu_.dat -o a.txt --output b.txt", 4,
                    "", "vintu-notes: --output is given twice" + ExportUsage},
        CommandCase{"export: an option without its value", "export _vintu_.dat --output", 4, "",
                    "vintu-notes: --output needs OUT" + ExportUsage},
        CommandCase{"find: one argument too many", "find tea _vintu_.dat more", 4, "",
                    "vintu-notes: one argument too many for find: more" + FindUsage},
        // The pictures of 13, 9, 10, 7 and 8 were written into cells that never hold them:
        // check then reported damage and the note blanked them at its next save.
        CommandCase{"import: a picture the page cannot hold", "import - new.dat", 3, "",
                    "vintu-notes: standard input, line 2, column 1: U+266A is a picture the page "
                    "cannot hold (--replace writes ? for it)\n",
                    "a \xE2\x98\xBA face\n\xE2\x99\xAA Song list \xE2\x99\xAA\n"},
        CommandCase{"import --replace: each picture the page cannot hold as ?",
                    "import - new.dat --replace", 0,
                    "wrote 1 page to new.dat; 5 characters written as ?\n", "",
                    "\xE2\x99\xAA\xE2\x97\x8B\xE2\x97\x99\xE2\x80\xA2\xE2\x97\x98 \xE2\x98\xBA\n", false,
                    pageOf("????? \xE2\x98\xBA\n", 1)},
        CommandCase{"import --replace: one character", "import - new.dat --replace", 0,
                    "wrote 1 page to new.dat; 1 character written as ?\n", "", "5 \xE2\x82\xAC\n",
                    false, pageOf("5 ?\n", 1)},
        // Older Mac tools end lines with a lone CR, once refused as U+000D.
        CommandCase{"import: CR-only line ends", "import - new.dat", 0, "wrote 1 page to new.dat\n",
                    "", "one\rtwo\r\rfour\r\nfive\n", false,
                    pageOf("one\ntwo\n\nfour\nfive\n", 5)},
        CommandCase{"import: a long line names what --wrap does", "import - new.dat", 3, "",
                    "vintu-notes: standard input, line 1, column 25: the line is longer than 24 "
                    "characters (--wrap breaks it at a blank)\n",
                    std::string(25, 'x') + "\n"},
        // A line added in the middle of an exported page pushed the pages after it on without a
        // word.
        CommandCase{"import: a page of the text over 14 lines is said", "import - new.dat", 0,
                    "wrote 4 pages to new.dat\n",
                    "vintu-notes: page 2 of the text has more than 14 lines: the rest of it went to "
                    "page 3, and every later page is one further\n",
                    "one\n\f\n" + std::string(15 * 2, 'x').replace(1, 28, std::string(14, '\n')) +
                        "\n\f\nlast\n"},
        CommandCase{"import: a text without form feeds is cut every 14 lines without a word",
                    "import - new.dat", 0, "wrote 2 pages to new.dat\n", "",
                    std::string(20, '\n')},
        CommandCase{"import: a flag with a value", "import - new.dat --wrap=yes", 4, "",
                    "vintu-notes: --wrap takes no value (usage: vintu-notes import TEXT [DATAFILE] "
                    "[--wrap] [--replace] [--force])\n"}),
    cases::namedBy(&CommandCase::what));

// The help a user reads first tells them the default data file, one example per verb and the
// exit codes.
TEST(NotesHelp, NamesTheDefaultFileAnExamplePerVerbAndTheExitCodes) {
    TempFolder dir;
    const std::string help = runNotes(dir.path(), "help", "").out;
    // The path is the one made from APPDATA, which runNotes sets to this folder, so the help must
    // work it out at run time.
    EXPECT_NE(help.find("DATAFILE is the note's own file when left out:\n  " + dir.path() + "/_vintu_.dat\n"),
              std::string::npos) << help;
    for (const std::string verb : {"export", "import", "check", "find", "list", "help"}) {
        // The line end and two blanks tie the match to the start of an example line, so a mention
        // of the verb inside a sentence does not count.
        const std::string example = "\n  vintu-notes " + verb;
        const std::size_t at = help.find(example);
        // `at` is used as an index in the next check, so the test must stop when nothing was
        // found.
        ASSERT_NE(at, std::string::npos) << verb;
        // The verb must end here, by a blank or a line end, so a longer word that begins with it
        // is not accepted.
        EXPECT_TRUE(help[at + example.size()] == ' ' || help[at + example.size()] == '\n') << verb;
    }
    for (const char* code : {"0 done", "1 check found damage", "2 a file", "4 a wrong command line"})
        EXPECT_NE(help.find(code), std::string::npos) << code;
    EXPECT_EQ(help.find("REQUIRED"), std::string::npos) << help;
}

// Counts characters, not bytes: decodeUtf8 moves `pos` past one character at each turn, so an
// accented letter of two bytes takes one column. Wide or combining characters would be miscounted.
std::size_t columnsOf(const std::string& utf8) {
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++columns) decodeUtf8(utf8, pos);
    return columns;
}

// A console is 80 columns wide: a longer line wraps in the middle of a word. Only the line
// that names the default data file is as long as its path.
TEST(NotesHelp, EveryLineFits79Columns) {
    TempFolder dir;
    const std::string path = "  " + dir.path() + "/_vintu_.dat";
    // The empty verb makes the command a bare "help", so the general help is measured along with
    // each verb's own.
    for (const std::string verb : {"", "export", "import", "check", "find", "list", "help"}) {
        const std::string help = runNotes(dir.path(), "help " + verb, "").out;
        // Without this an empty answer would pass, as the loop below would have no line to
        // measure.
        ASSERT_FALSE(help.empty()) << verb;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // The exception is for this exact line, two blanks and the path; a long line that
            // merely contains the path still fails.
            if (line == path) continue;
            EXPECT_LE(columnsOf(line), 79u) << verb << ": " << line;
        }
    }
}

// A verb's own help gives the exit codes it can end with, and no other verb's.
TEST(NotesHelp, EachVerbListsItsOwnExitCodes) {
    TempFolder dir;
    const std::string list = runNotes(dir.path(), "help list", "").out;
    const std::string check = runNotes(dir.path(), "help check", "").out;
    EXPECT_NE(list.find("Exit codes: 0 done, 2 a file cannot be read"), std::string::npos) << list;
    // 3 is the code for a text that cannot be imported, which list has no way to reach. The comma
    // and blanks keep other uses of the digit from matching.
    EXPECT_EQ(list.find(", 3 "), std::string::npos) << list;
    EXPECT_NE(check.find("1 it holds damage"), std::string::npos) << check;
    // Code 1 also stands for a find without a match; the help of check must give its own meaning
    // and not that one.
    EXPECT_EQ(check.find("find"), std::string::npos) << check;
}

}  // namespace

namespace {

// import --force once wrote a header of its own: the note opened on page 1, not on the page it
// showed, wherever the window had been. The page shown is kept, clamped to the new count.
TEST(NotesImportForce, KeepsTheWindowsPlaceAndThePageShown) {
    struct Case {
        const char* text;
        std::string header;   // after the import; the file's own is 400 256 on page 3
    };
    for (const Case& c : {Case{"a\n\f\nb\n\f\nc\n\f\nd\n", recordLine({400, 256, 31})},
                          Case{"a\n\f\nb\n", recordLine({400, 256, 16})},
                          Case{"a\n", recordLine({400, 256, 1})}}) {
        SCOPED_TRACE(c.text);
        TempFolder dir;
        writeFileBytes(dir.path() + "/_vintu_.dat", threePages());
        ProgramRun run = runNotes(dir.path(), "import - _vintu_.dat --force", c.text);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(fileBytes(dir.path() + "/_vintu_.dat").substr(0, 24), c.header);
    }
}

}  // namespace
