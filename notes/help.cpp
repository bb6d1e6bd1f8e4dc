#include "notes/help.h"

#include <iterator>

namespace {

struct Verb {
    const char* name;
    const char* usage;     // after "vintu-notes "
    const char* summary;   // one line, for the whole help
    const char* details;   // the verb's options and what it does, for its own help
    const char* example;   // one command line after "vintu-notes "
};

constexpr Verb Verbs[] = {
    {"export", "export [DATAFILE] [-o OUT] [--page N]", "every page as UTF-8 text",
     "Writes every page, or page N, as UTF-8 text: 14 lines a page without their trailing\n"
     "blanks, pages separated by a line holding only a form feed.\n"
     "  -o, --output OUT  the text file (\"-\" or none: standard output)\n"
     "  --page N          only page N, from 1\n",
     "export -o notes.txt"},
    {"import", "import TEXT [DATAFILE] [--wrap] [--replace] [--force]",
     "a new data file from such a text",
     "Writes a new data file from a UTF-8 text (\"-\": standard input): every 14 lines, or a\n"
     "form-feed line, start a new page. It refuses while the note has the file open.\n"
     "  --wrap     cuts lines over 24 characters\n"
     "  --replace  writes ? for a character code page 437 lacks\n"
     "  --force    replaces an existing data file, keeping it as NAME.import.bak beside it\n",
     "import notes.txt --force"},
    {"check", "check [DATAFILE] [--repair]", "what the file holds, and each damaged record",
     "Reads the whole file and says what it holds and each damaged record by page and line.\n"
     "  --repair  writes a repaired copy NAME.repaired.dat beside a damaged file; the file\n"
     "            itself is never changed\n",
     "check --repair"},
    {"find", "find TEXT [DATAFILE] [-i]", "every line holding TEXT, as PAGE:LINE:text",
     "Prints every line that holds TEXT as PAGE:LINE:text, the line as export writes it.\n"
     "  -i, --ignore-case  a capital letter matches its small letter and back\n",
     "find \"phone\" -i"},
    {"list", "list [DATAFILE]", "each page's number and first line",
     "Prints one line a page: its number and its first line that is not blank. A * marks\n"
     "the page the note shows when it starts.\n",
     "list"},
    {"help", "help [VERB]", "this help, or one verb's", "Shows the help, or one verb's.\n",
     "help find"},
};

constexpr char Intro[] =
    " - the note's pages outside the note, as UTF-8 text and back.\n";

constexpr char StandardStreams[] =
    "\"-\" is standard input as import's TEXT and standard output as export's OUT.\n";

constexpr char ExitCodes[] =
    "Exit codes: 0 done (check: the file is sound; find: a line found), 1 check found damage\n"
    "or find found nothing, 2 a file cannot be read or written, 3 the text does not fit, the\n"
    "data file exists, the note runs with it or there is no such page, 4 a wrong command line.\n";

const Verb* verbNamed(const std::string& name) {
    for (const Verb& verb : Verbs)
        if (name == verb.name) return &verb;
    return nullptr;
}

std::string defaultFile(const std::string& dataPath) {
    return "DATAFILE is the note's own file when left out: " + dataPath + "\n";
}

std::string wholeHelp(const std::string& dataPath) {
    std::string text = versionLine() + Intro + "\nUsage: vintu-notes VERB [ARGUMENTS]\n";
    for (const Verb& verb : Verbs)
        text += "  " + std::string(verb.usage) + "\n      " + verb.summary + "\n";
    text += "  --version\n      the version\n\n" + defaultFile(dataPath) + StandardStreams +
            "\nExamples:\n";
    for (const Verb& verb : Verbs) text += "  vintu-notes " + std::string(verb.example) + "\n";
    return text + "\n" + ExitCodes;
}

std::string verbHelp(const Verb& verb, const std::string& dataPath) {
    return "Usage: vintu-notes " + std::string(verb.usage) + "\n\n" + verb.details + "\n" +
           defaultFile(dataPath) + "Example: vintu-notes " + verb.example + "\n\n" + ExitCodes;
}

}  // namespace

std::string versionLine() { return "vintu-notes " VINTU_VERSION; }

bool isVerb(const std::string& name) { return verbNamed(name) != nullptr; }

std::string verbNames() {
    std::string names;
    for (const Verb& verb : Verbs) names += (names.empty() ? "" : ", ") + std::string(verb.name);
    return names;
}

std::string helpText(const std::string& verb, const std::string& dataPath) {
    const Verb* named = verbNamed(verb);
    return named ? verbHelp(*named, dataPath) : wholeHelp(dataPath);
}
