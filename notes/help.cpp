/*
 * Builds the version, usage and help texts as strings and leaves the printing to the caller. What
 * is said of a single verb comes from its row in the table, so a new row shows up in the usage
 * lines, the examples and the list of names without a change here. The whole help and the first
 * screen share the same usage lines and differ in what follows them.
 */
#include "notes/help.h"

#include "notes/verb_table.h"

namespace {

// Starts with a blank because it is joined straight onto the version.
constexpr char Intro[] =
    " - the note's pages outside the note, as UTF-8 text and back.\n";

constexpr char StandardStreams[] =
    "\"-\" is standard input as import's TEXT and standard output as export's OUT.\n"
    "A TEXT or DATAFILE that starts with - goes after --.\n";

constexpr char ExitCodes[] =
    "Exit codes: 0 done (check: the file is sound; find: a line found),\n"
    "1 check found damage or find found nothing, 2 a file cannot be read or\n"
    "written, 3 the text does not fit, the data file exists, the note runs with it\n"
    "or there is no such page, 4 a wrong command line.\n";

std::string defaultFile(const std::string& dataPath) {
    return "DATAFILE is the note's own file when left out:\n  " + dataPath + "\n";
}

std::string usageLines() {
    std::string text = versionLine() + Intro + "\nUsage: vintu-notes VERB [ARGUMENTS]\n";
    for (const Verb& verb : verbs())
        text += "  " + std::string(verb.usage) + "\n      " + verb.summary + "\n";
    return text + "  --version\n      the version\n";
}

std::string wholeHelp(const std::string& dataPath) {
    std::string text = usageLines();
    text += '\n';
    text += defaultFile(dataPath) + StandardStreams +
            "\nExamples:\n";
    for (const Verb& verb : verbs()) text += "  vintu-notes " + std::string(verb.example) + "\n";
    return text + "\n" + ExitCodes;
}

std::string verbHelp(const Verb& verb, const std::string& dataPath) {
    // The row's details and exit codes bring their own line ends, so the "\n" after the details
    // makes an empty line.
    return "Usage: vintu-notes " + std::string(verb.usage) + "\n\n" + verb.details + "\n" +
           defaultFile(dataPath) + "Example: vintu-notes " + verb.example + "\n\n" + verb.exitCodes;
}

}  // namespace

// The two literals are joined at compile time, so VINTU_VERSION must be a quoted string.
std::string versionLine() { return "vintu-notes " VINTU_VERSION; }

bool isVerb(const std::string& name) { return verbNamed(name) != nullptr; }

std::string verbUsage(const std::string& verb) {
    const Verb* named = verbNamed(verb);
    return named ? named->usage : "";
}

std::string verbNames() {
    std::string names;
    for (const Verb& verb : verbs()) names += (names.empty() ? "" : ", ") + std::string(verb.name);
    return names;
}

std::string helpText(const std::string& verb, const std::string& dataPath) {
    const Verb* named = verbNamed(verb);
    // An unknown name gets the whole help too; a caller that wants to refuse it asks isVerb first.
    return named ? verbHelp(*named, dataPath) : wholeHelp(dataPath);
}

std::string firstScreenHelp() {
    return usageLines() +
           "\nRun it from cmd or PowerShell; \"vintu-notes help\" there shows the default\n"
           "data file, an example of each verb and the exit codes.\n";
}
