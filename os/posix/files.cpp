// Files, which file a path names, paths and the environment of os/os.h, on POSIX systems.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "os/os.h"

// Maps the file, path and environment calls onto stdio and POSIX, handing paths on byte for byte
// except in withSystemSeparators. Nothing here holds state between calls. identityOf and
// identityAt both end in identityFrom, so an open stream and a path can be compared to see whether
// they name the same file.
std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool openFoundFileHeld() { return false; }

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

// rename puts the new file in place of an existing one in a single step, but it fails when the two
// paths lie on different file systems.
bool replaceFile(const std::string& from, const std::string& to, bool) {
    return std::rename(from.c_str(), to.c_str()) == 0;   // as durable as the folder it is in
}

bool seekTo(std::FILE* f, long long offset) {
    return f && offset >= 0 && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Measured by seeking to the end and then back to the saved position. A null or unseekable stream
// gives 0, so 0 alone does not prove the file empty.
long long fileSize(std::FILE* f) {
    const off_t at = f ? ftello(f) : -1;
    if (at < 0 || fseeko(f, 0, SEEK_END) != 0) return 0;
    const off_t end = ftello(f);
    fseeko(f, at, SEEK_SET);
    return std::max(0LL, static_cast<long long>(end));
}

namespace {

FileIdentity identityFrom(const struct stat& info) {
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

bool identityOf(std::FILE* open, FileIdentity& identity) {
    struct stat info {};
    if (!open || fstat(fileno(open), &info) != 0) return false;
    identity = identityFrom(info);
    return true;
}

bool identityAt(const std::string& path, FileIdentity& identity) {
    struct stat info {};
    // stat follows symbolic links, so a link and its target give the same identity; on failure
    // `identity` is left as it was.
    if (stat(path.c_str(), &info) != 0) return false;
    identity = identityFrom(info);
    return true;
}

std::string withSystemSeparators(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string systemNameOf(const std::string& path) { return path; }

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

namespace {

std::string userName() {
    std::string name = environmentValue("USER");
    if (!name.empty()) return name;
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_name : "";
}

}  // namespace

std::string unnamedNoteFolder() {
    std::string prefix = environmentValue("WINEPREFIX");
    if (prefix.empty()) prefix = environmentValue("HOME") + "/.wine";
    // With WINEPREFIX unset or empty, HOME=/home/ada and USER=ada this gives
    // /home/ada/.wine/drive_c/users/ada/AppData/Roaming, without a closing slash.
    return prefix + "/drive_c/users/" + userName() + "/AppData/Roaming";
}

std::vector<std::string> argumentsAsUtf8(int argc, char** argv) { return {argv, argv + argc}; }

// The streams carry bytes as they are already, and a terminal takes UTF-8; only Windows opens a
// console of its own for a program.
void useConsoleAsUtf8() {}
bool startedOnConsoleOfItsOwn() { return false; }
void waitForKeyPress() {}

PrimaryDisplay primaryDisplay() { return {}; }

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder ? folder : "/tmp";
    // The closing slash lets a caller append a file name directly, as fileNamesIn does with its
    // folder.
    if (path.back() != '/') path += '/';
    return path;
}

std::vector<std::string> fileNamesIn(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        struct stat info {};
        const std::string name = entry->d_name;
        // Searching backwards from position 0 can match only at the start: "note" accepts "note-1"
        // but not "my-note".
        if (name.rfind(prefix, 0) != 0) continue;
        if (stat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
    }
    closedir(dir);
    return names;
}
