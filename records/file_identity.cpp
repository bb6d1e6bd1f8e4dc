#include "records/file_identity.h"

#include "records/note_records.h"
#include "records/utf8.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

namespace {

bool identityOf(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info) != 0;
}

bool sameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

// The path is opened for no access and shared every way, so that the look takes nothing from
// the program that holds the file.
bool sameFileAt(std::FILE* open, const std::string& path) {
    if (!open) return false;
    BY_HANDLE_FILE_INFORMATION held{}, named{};
    if (!identityOf(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(open))), held)) return false;
    HANDLE atPath = CreateFileW(wideFromUtf8(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool found = identityOf(atPath, named);
    if (atPath != INVALID_HANDLE_VALUE) CloseHandle(atPath);
    return found && sameIdentity(held, named);
}
#else
#include <sys/stat.h>

bool sameFileAt(std::FILE* open, const std::string& path) {
    struct stat held {}, named {};
    if (!open || fstat(fileno(open), &held) != 0 || stat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
#endif
