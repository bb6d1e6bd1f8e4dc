// What vintu-notes asks of the system it runs on: where the note's data file is, whether a
// running note holds a file, where the window would open, the command line as UTF-8 and the
// console.
#pragma once

#include <string>
#include <vector>

#include "notes/verbs.h"

// The note's own data file: %APPDATA%\_vintu_.dat on Windows; elsewhere $APPDATA/_vintu_.dat
// when APPDATA is set, else the roaming folder of the current user in the Wine prefix
// ($WINEPREFIX, or ~/.wine).
std::string defaultDataPath();
// Asks the data file's lock (os/os.h), by taking it and letting it go, whether a running note
// holds the file. The window opens centred on the primary display at its scale.
NoteSystem noteSystem();
// The arguments as UTF-8 (on Windows from the wide command line).
std::vector<std::string> utf8Arguments(int argc, char** argv);
// Standard input and output carry bytes as they are (a text is UTF-8 in a pipe or a file);
// where standard output or error is a console, the UTF-8 written to it reaches the console as
// whole characters. Call before anything is read or written.
void setUpStreams();
// True when the program was started on a console of its own, as from a double click in
// Explorer, which closes with the program.
bool consoleOfItsOwn();
// From now on Ctrl+C, Ctrl+Break, the console's close (and elsewhere SIGINT, SIGTERM, SIGHUP)
// first let a write under way remove its copy (notes/interruption.h). Call once at the start.
void catchInterrupts();
// Asks for a key and waits for it, so that the console stays open until it is read.
void waitForKey();
