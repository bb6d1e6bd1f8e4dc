// What both programs ask of the system besides the window: files by UTF-8 path and the clock
// (os/file_services.h), which file a path names, the data file's lock, the environment, the
// console and the primary display.
//
// This is the one seam between the portable code and the system for files and the environment.
// os/win32 implements it for Windows, os/posix for the native builds; the build links one of
// them. No system type crosses it; paths and text are UTF-8 on both sides. Any thread MAY call
// these functions, except the data file's lock, which belongs to the thread that runs the
// program's main routine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "os/file_services.h"
#include "records/note_facts.h"

// Whether the last openFile (os/file_services.h) of this thread failed because another program
// holds the file open without sharing it (Windows refuses it so; POSIX systems never do).
bool openFoundFileHeld();

// Which file a handle or a path is: its volume and its number there (file index or inode).
struct FileIdentity {
    std::uint64_t volume = 0, index = 0;
    bool operator==(const FileIdentity&) const = default;
};
bool identityOf(std::FILE* open, FileIdentity& identity);
// The path is looked at without taking anything from a program that holds the file.
bool identityAt(const std::string& path, FileIdentity& identity);

// ---- Paths and the environment.
// The path with this system's separators: as given on Windows, each backslash a slash elsewhere.
std::string withSystemSeparators(std::string path);
// The name the system gives the file at `path`: on Windows made whole, links followed, as the
// system names the opened file (or its folder and its own name, when it does not exist yet),
// every letter folded to lower case; elsewhere the path as given.
std::string systemNameOf(const std::string& path);
// The value of an environment variable as UTF-8 ("" when it is not set). Windows reads it as
// Unicode and matches the name in any case; elsewhere the name is matched exactly.
std::string environmentValue(const char* name);
// The folder of the note's data file where the environment names none: on Windows "" (the note
// then keeps it at the root, as noteFilePath gives); elsewhere the roaming folder of the
// current user in the Wine prefix ($WINEPREFIX, or ~/.wine), where the note under Wine keeps it.
std::string unnamedNoteFolder();
// The program's arguments as UTF-8: on Windows from the wide command line, else argv.
std::vector<std::string> argumentsAsUtf8(int argc, char** argv);

// ---- The data file's lock: one running note per data file, and no import under a note.
// A byte-range lock of the data file itself, at DataFileLockOffset, far past the end any data
// file reaches; no program can take it by a name, and it ends with the process that holds it.
// Each process holds at most one, on a handle of its own that reads and writes nothing.
constexpr long long DataFileLockOffset = 1LL << 62;
enum class DataFileLock {
    Taken,         // this process holds the lock of the file at the path now
    HeldElsewhere, // another process holds it
    Unreachable,   // the file cannot be opened (none, with `createMissing` false)
};
// Takes the lock of the file at `path`, creating an empty file first where there is none and
// `createMissing` says so. A lock this process held on another file is given up once the new
// one is taken; one it holds on this very file is kept, and gives Taken.
DataFileLock lockDataFile(const std::string& path, bool createMissing);
// True while this process holds a lock and `path` still names the file it holds it on.
bool holdsDataFileLock(const std::string& path);
// Lets the lock go, if this process holds one, and closes its handle.
void releaseDataFileLock();

// ---- The console of vintu-notes.
// Standard input and output carry bytes as they are (a text is UTF-8 in a pipe or a file);
// where standard output or error is a console, the UTF-8 written to it reaches the console as
// whole characters. Call before anything is read or written.
void useConsoleAsUtf8();
// True when the program was started on a console of its own, which closes with the program.
bool startedOnConsoleOfItsOwn();
// Asks for a key on the console and waits for it.
void waitForKeyPress();

// ---- Interruptions: Ctrl+C, Ctrl+Break and the console's close on Windows; SIGINT, SIGTERM and
// SIGHUP elsewhere. From the call on, an interruption first calls `askToStop`, on a thread of its
// own or in a signal handler (it MUST be safe there). Where it returns false the program ends as
// the interruption would have ended it; where true, the program goes on so that its writer can
// end (on Windows the system's handler waits up to 4 s while `busy` returns true).
void catchInterruptions(bool (*askToStop)(), bool (*busy)());
// Ends the program as the caught interruption would have ended it; never returns.
[[noreturn]] void endAsInterrupted();

// ---- The primary display, as a program without a window sees it: its rectangle in desktop
// pixels and its DPI. The stand-in's 1024 x 768 at 96 where no display can be asked.
struct PrimaryDisplay {
    int left = 0, top = 0, right = StandInScreenWidth, bottom = StandInScreenHeight;
    int dpi = 96;
};
PrimaryDisplay primaryDisplay();
