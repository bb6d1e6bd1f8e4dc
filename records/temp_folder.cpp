/*
 * Asks the system for the folder, through GetTempPathW on Windows and TMPDIR elsewhere.
 */
#include "records/temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "records/utf8.h"

std::string temporaryFolder() {
    wchar_t path[MAX_PATH + 2];
    const DWORD n = GetTempPathW(MAX_PATH + 1, path);
    if (n == 0 || n > MAX_PATH + 1) return "";
    path[n] = L'\0';
    return utf8FromWide(path);
}
#else
#include <cstdlib>

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so back() below has a character to read.
    std::string path = folder && *folder ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}
#endif
