// vintu-notes' verbs, each once: its name, its words in the help, the arguments its command
// line takes and what runs it. The help (notes/help.cpp), the command line
// (notes/command_line.cpp) and the dispatch (notes/main.cpp) all read this one table.
#pragma once

#include <string>
#include <vector>

// A verb's arguments as the command line gives them.
struct Arguments {
    std::string data, out, page, text;   // DATAFILE, -o OUT, --page N, TEXT; "" when not given
    bool wrap = false, replace = false, force = false, repair = false, ignoreCase = false;
};

// One option of a verb: a value it takes (into `value`) or a flag it sets.
struct VerbOption {
    const char* shortName;   // "-o", or nullptr
    const char* longName;    // "--output"
    std::string Arguments::*value = nullptr;
    bool Arguments::*flag = nullptr;
    const char* valueName = "";   // as the usage names the value
};

struct Verb {
    const char* name;
    const char* usage;       // after "vintu-notes "
    const char* summary;     // one line, for the whole help
    const char* details;     // the verb's options and what it does, for its own help
    const char* example;     // one command line after "vintu-notes "
    const char* exitCodes;   // the codes this verb ends with, for its own help
    std::vector<std::string Arguments::*> operands;   // in order
    std::vector<const char*> operandNames;
    bool textRequired;
    std::vector<VerbOption> options;
    // Runs the verb on its arguments and gives its exit code; null for the help, whose
    // arguments the entry point reads itself.
    int (*run)(const Arguments&);
};

// Every verb, in the help's order.
const std::vector<Verb>& verbs();
// The verb of that name, or null.
const Verb* verbNamed(const std::string& name);
// The help verb's name.
extern const char* const HelpVerb;
