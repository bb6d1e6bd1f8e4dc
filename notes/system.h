// What vintu-notes asks of the system it runs on: where the note's data file is, whether a
// running note holds a file, where the window would open, and the command line as UTF-8.
#pragma once

#include <string>
#include <vector>

#include "notes/verbs.h"

// The note's own data file: %APPDATA%\_vintu_.dat on Windows; elsewhere $APPDATA/_vintu_.dat
// when APPDATA is set, else the roaming folder of the current user in the Wine prefix
// ($WINEPREFIX, or ~/.wine).
std::string defaultDataPath();
// On Windows the note's one-instance lock is asked; elsewhere there is none to ask.
NoteSystem noteSystem();
// The arguments as UTF-8 (on Windows from the wide command line); sets the console to UTF-8
// and standard output to bytes as they are.
std::vector<std::string> utf8Arguments(int argc, char** argv);
