// vintu-notes' own words about itself: its version, its verbs and their help.
#pragma once

#include <string>

// "vintu-notes 1.06".
std::string versionLine();
bool isVerb(const std::string& name);
// The verb's usage after "vintu-notes ", as its help gives it; "" for no verb.
std::string verbUsage(const std::string& verb);
// The verbs by name, comma-separated, in the help's order.
std::string verbNames();
// The whole help when `verb` is empty, else that verb's; `dataPath` is the default data file.
std::string helpText(const std::string& verb, const std::string& dataPath);
// The verbs' usage alone, short enough for the first screen of a console of its own (a double
// click), which would otherwise show only the whole help's last lines.
std::string firstScreenHelp();
