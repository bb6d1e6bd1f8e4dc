/*
 * Holds the wording of the help and puts it together on request. One table of verbs feeds the
 * whole help, a single verb's help, the usage quoted for a wrong command line and the list of
 * names, so an edit to a row shows in each of them. The texts are fixed literals that do not
 * follow the command line reader's rules: when an option changes there, its usage and details have
 * to be changed here by hand. The functions return strings and print nothing themselves.
 */
#include "notes/help.h"

#include <iterator>

namespace {

// details and exitCodes bring their own line ends, the last one included. usage, summary and
// example have none, because the functions below add them and usage also stands inside an error
// message.
struct Verb {
    const char* name;
    // In the verb's own help "Usage: vintu-notes " takes 19 columns before it, which leaves 60 of
    // the 79; import's usage has 53.
    const char* usage;       // after "vintu-notes "
    const char* summary;     // one line, for the whole help
    const char* details;     // the verb's options and what it does, for its own help
    const char* example;     // one command line after "vintu-notes "
    // Has to agree with the ExitCodes text below, which sums up the codes of the verbs together.
    const char* exitCodes;   // the codes this verb ends with, for its own help
};

// Every line of the help fits a console of 80 columns: at most 79 characters.
constexpr Verb Verbs[] = {
    {"export", "export [DATAFILE] [-o OUT] [--page N]", "every page as UTF-8 text",
     "Writes every page, or page N, as UTF-8 text: 14 lines a page without their\n"
     "trailing blanks, pages separated by a line holding only a form feed.\n"
     "  -o, --output OUT  the text file (\"-\" or none: standard output); kept only\n"
     "                    when whole, so Ctrl+C leaves no part of it\n"
     "  --page N          only page N, from 1\n",
     "export -o notes.txt",
     "Exit codes: 0 done, 2 a file cannot be read or written (or is no data file),\n"
     "3 no such page, or OUT is the data file, 4 a wrong command line.\n"},
    {"import", "import TEXT [DATAFILE] [--wrap] [--replace] [--force]",
     "a new data file from such a text",
     "Writes a new data file from a text (\"-\": standard input) in UTF-8, or in\n"
     "UTF-16 with its byte order mark: every 14 lines, or a form-feed line, start a\n"
     "new page; a tab reaches the next column of eight. It refuses while the note\n"
     "has the file open.\n"
     "  --wrap     lays a line over 24 characters on further lines, broken at a\n"
     "             blank (only a word over 24 characters is cut)\n"
     "  --replace  writes ? for a character code page 437 lacks\n"
     "  --force    replaces an existing data file, keeping it as NAME.import.bak\n"
     "             beside it\n",
     "import notes.txt --force",
     "Exit codes: 0 done, 2 a file cannot be read or written, 3 the text does not\n"
     "fit, the data file exists or the note runs with it, 4 a wrong command line.\n"},
    {"check", "check [DATAFILE] [--repair]", "what the file holds, and each damaged record",
     "Reads the whole file and says what it holds and each damaged record by page\n"
     "and line. It names a rescue file beside it (a page an exit could not save)\n"
     "and, for a file over 64 MiB, the backup that starts no longer make.\n"
     "  --repair  writes a repaired copy NAME.repaired.dat beside a damaged file;\n"
     "            the file itself is never changed\n",
     "check --repair",
     "Exit codes: 0 the file is sound, 1 it holds damage, 2 a file cannot be read\n"
     "or written, 4 a wrong command line.\n"},
    {"find", "find TEXT [DATAFILE] [-i]", "every line holding TEXT, as PAGE:LINE:text",
     "Prints every line that holds TEXT as PAGE:LINE:text, the line as export\n"
     "writes it. A line end reads as a blank: where TEXT runs on from one line into\n"
     "the next, both lines' text follows PAGE:LINE: of the first, a blank between.\n"
     "  -i, --ignore-case  a capital letter matches its small letter and back (A to\n"
     "                     Z and the accented Latin letters)\n",
     "find \"phone\" -i",
     "Exit codes: 0 a line found, 1 none (or no line can hold TEXT), 2 a file\n"
     "cannot be read, 4 a wrong command line.\n"},
    {"list", "list [DATAFILE]", "each page's number and first line",
     "Prints one line a page: its number and its first line that is not blank. A *\n"
     "marks the page that was shown when the note last closed, where it opens.\n",
     "list",
     "Exit codes: 0 done, 2 a file cannot be read, 4 a wrong command line.\n"},
    {"help", "help [VERB]", "this help, or one verb's", "Shows the help, or one verb's.\n",
     "help find", "Exit codes: 0 done, 4 no such verb.\n"},
};

// Starts with a blank because it goes on in the same line as versionLine(), which has no line end.
constexpr char Intro[] =
    " - the note's pages outside the note, as UTF-8 text and back.\n";

constexpr char StandardStreams[] =
    "\"-\" is standard input as import's TEXT and standard output as export's OUT.\n"
    "A TEXT or DATAFILE that starts with - goes after --.\n";

// Code 1 depends on the verb, so check and find are named here. A verb that gains a new code needs
// it here and in its own row.
constexpr char ExitCodes[] =
    "Exit codes: 0 done (check: the file is sound; find: a line found),\n"
    "1 check found damage or find found nothing, 2 a file cannot be read or\n"
    "written, 3 the text does not fit, the data file exists, the note runs with it\n"
    "or there is no such page, 4 a wrong command line.\n";

// The pointer leads into the constant table, so it stays valid for the whole run. An unknown or
// empty name gives nullptr, which the callers test for.
const Verb* verbNamed(const std::string& name) {
    for (const Verb& verb : Verbs)
        if (name == verb.name) return &verb;
    return nullptr;
}

std::string defaultFile(const std::string& dataPath) {
    // The path has a line to itself, so however long it is, it pushes no other text past the
    // console's width.
    return "DATAFILE is the note's own file when left out:\n  " + dataPath + "\n";
}

std::string wholeHelp(const std::string& dataPath) {
    std::string text = versionLine() + Intro + "\nUsage: vintu-notes VERB [ARGUMENTS]\n";
    for (const Verb& verb : Verbs)
        text += "  " + std::string(verb.usage) + "\n      " + verb.summary + "\n";
    // --version is written out by hand because it is no row of the table; isVerb is false for it.
    text += "  --version\n      the version\n\n" + defaultFile(dataPath) + StandardStreams +
            "\nExamples:\n";
    // A second pass over the table, so the examples stand together after the verbs and in the same
    // order.
    for (const Verb& verb : Verbs) text += "  vintu-notes " + std::string(verb.example) + "\n";
    return text + "\n" + ExitCodes;
}

std::string verbHelp(const Verb& verb, const std::string& dataPath) {
    // details already ends its last line, so the line end added after it makes an empty line. The
    // same holds for the two after the example, which has no line end of its own.
    return "Usage: vintu-notes " + std::string(verb.usage) + "\n\n" + verb.details + "\n" +
           defaultFile(dataPath) + "Example: vintu-notes " + verb.example + "\n\n" + verb.exitCodes;
}

}  // namespace

// VINTU_VERSION must be a string literal, since the compiler joins it to the text before it.
// Whoever prints the result alone has to end the line.
std::string versionLine() { return "vintu-notes " VINTU_VERSION; }

bool isVerb(const std::string& name) { return verbNamed(name) != nullptr; }

std::string verbUsage(const std::string& verb) {
    const Verb* named = verbNamed(verb);
    // The Reader puts this in brackets after its message, so a verb in its rules that had no row
    // here would show an empty usage.
    return named ? named->usage : "";
}

std::string verbNames() {
    std::string names;
    // names is empty just for the first verb, so the result reads "export, import, check, find,
    // list, help" with no comma at either end. The std::string is needed because two char pointers
    // cannot be added.
    for (const Verb& verb : Verbs) names += (names.empty() ? "" : ", ") + std::string(verb.name);
    return names;
}

std::string helpText(const std::string& verb, const std::string& dataPath) {
    const Verb* named = verbNamed(verb);
    // An empty or unknown verb gets the whole help without any complaint, so a caller that wants
    // to report an unknown verb has to ask isVerb first.
    return named ? verbHelp(*named, dataPath) : wholeHelp(dataPath);
}
