// vintu-notes' command line after its verb: the verb's arguments, read as its help gives them,
// and a wrong command line said in the tool's own words, naming the option and the verb's usage.
#pragma once

#include <string>
#include <vector>

#include "notes/verb_table.h"

// Reads `args` (the program, the verb, then the verb's own arguments) into `a`. An option comes
// anywhere after the verb, as -o OUT, --output OUT, --output=OUT or -oOUT; after "--" every
// argument is a TEXT or DATAFILE; "-" alone is one. Returns "" when the command line is right,
// else the one-line message for it (without "vintu-notes: ").
std::string readArguments(const std::vector<std::string>& args, Arguments& a);
