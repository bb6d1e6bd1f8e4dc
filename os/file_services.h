// What the note's data file asks of the system: files by UTF-8 path, opened, removed, renamed,
// sought, measured and put on the disk; a folder's names watched and listed; the temporary
// folder; and the clock that times the file's retries and flushes.
//
// The part of the system seam (os/os.h) that the application sees; the rest (which file a path
// names, the data file's lock, the environment, the console, the primary display) it reaches
// through the records and the window. os/win32 and os/posix implement it with the rest.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- Files, opened, removed, renamed, sought and measured by UTF-8 paths (wide at the system
// on Windows, so that any folder name serves).
std::FILE* openFile(const std::string& path, const char* mode);
bool removeFile(const std::string& path);
// Renames `from` over `to`, replacing it where it exists; with `writeThrough`, on the disk
// before it returns.
bool replaceFile(const std::string& from, const std::string& to, bool writeThrough);
// Positions are 64-bit on every system. False when there is no file or the place cannot be
// reached; nothing may be written then.
bool seekTo(std::FILE* f, long long offset);
long long fileSize(std::FILE* f);   // 0 without a file; the position stays where it was
// Hands what the C runtime holds of the file to the system, then has the system put the file
// on the disk (not only in its cache). False when either step failed.
bool flushToDisk(std::FILE* file);

// ---- A folder's names watched: whether anything created, deleted or renamed a file there. A
// cheap question, asked before a write, so that the costly look at the path itself is made only
// when it may tell something new.
class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches the UTF-8 `folder` from now on, in place of any folder watched before.
    void watch(const std::string& folder);
    // True when a name in the folder may have changed since the last call (or since watch);
    // always true when the folder could not be watched, so that nothing is ever missed.
    bool changed();

private:
    void stop();
    std::intptr_t handle_ = -1;
};

// The user's folder for temporary files as a UTF-8 path ending in its separator; "" when the
// system names none.
std::string temporaryFolder();
// The names of the files in a folder that start with `prefix` (UTF-8, without the folder; ""
// reads the current folder), in no set order; none when it cannot be read. The system picks
// them out where it can, so that a temporary folder of thousands of files costs little.
std::vector<std::string> fileNamesIn(const std::string& folder, const std::string& prefix);

// ---- Milliseconds of a clock that only goes forward, from some fixed moment. Under the tests'
// stand-in window, its virtual clock (os/stand_in_clock.h).
long long clockMs();
