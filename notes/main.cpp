// vintu-notes: the note's pages outside the note. The command line is read here; the verbs are
// named in notes/verb_table.cpp, done in notes/verbs.cpp and notes/browse.cpp, their help is in
// notes/help.cpp and what they ask of the system in notes/system.cpp.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "notes/command_line.h"
#include "notes/help.h"
#include "notes/system.h"
#include "notes/verb_table.h"
#include "notes/verbs.h"

namespace {

int usageError(const std::string& message) { return failWith({std::cout, std::cerr}, ExitUsage, message); }

int showHelp(const std::string& verb) {
    std::cout << helpText(verb, defaultDataPath()) << std::flush;
    return ExitDone;
}

// Without arguments: from a console of its own (a double click) the verbs stay on the screen
// until a key is pressed; from a command line it is a usage error.
int noArguments() {
    if (!consoleOfItsOwn())
        return usageError("a verb is required: " + verbNames() + " (vintu-notes help shows them)");
    std::cout << firstScreenHelp() << std::flush;
    waitForKey();
    return ExitDone;
}

bool asksForHelp(const std::vector<std::string>& args) {
    auto end = std::find(args.begin() + 2, args.end(), "--");
    return std::find(args.begin() + 2, end, "-h") != end ||
           std::find(args.begin() + 2, end, "--help") != end;
}

// What the first argument answers before a verb's own arguments are read: the version, the
// help, an unknown verb. False when a verb is to run.
bool answeredFirst(const std::vector<std::string>& args, int& code) {
    const std::string& first = args[1];
    const bool help = first == HelpVerb;
    code = ExitDone;
    if (first == "--version") std::cout << versionLine() << '\n';
    else if (first == "-h" || first == "--help" || (help && args.size() == 2))
        showHelp("");
    else if (help && args.size() == 3 && isVerb(args[2])) showHelp(args[2]);
    else if (help && args.size() > 3) code = usageError("help takes one verb at most");
    else if (help)
        code = usageError("no verb " + args[2] + "; the verbs are " + verbNames());
    else if (!isVerb(first))
        code = usageError((first[0] == '-' ? "unknown option " : "unknown verb ") + first +
                          "; the verbs are " + verbNames() + " (vintu-notes help shows them)");
    else if (asksForHelp(args)) showHelp(first);
    else return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setUpStreams();
    catchInterrupts();
    std::vector<std::string> args = utf8Arguments(argc, argv);
    if (args.size() < 2) return noArguments();
    if (int code; answeredFirst(args, code)) return code;

    Arguments a;
    if (std::string wrong = readArguments(args, a); !wrong.empty()) return usageError(wrong);
    return verbNamed(args[1])->run(a);
}
