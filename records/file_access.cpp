#include "records/file_access.h"

#include <algorithm>

#include "records/utf8.h"

#ifdef _WIN32
#include <windows.h>

std::FILE* openFile(const std::string& path, const char* mode) {
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(wideFromUtf8(path).c_str(), wideMode.c_str());
}

bool removeFile(const std::string& path) { return _wremove(wideFromUtf8(path).c_str()) == 0; }
#else
std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }
#endif

bool replaceFile(const std::string& from, const std::string& to, bool writeThrough) {
#ifdef _WIN32
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (writeThrough ? MOVEFILE_WRITE_THROUGH : 0);
    return MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), flags);
#else
    (void)writeThrough;   // a rename is as durable as the folder it is in
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Positions are 64-bit on every system: the C runtime of Windows keeps fseek and ftell to 32
// bits, which would make a file over 2 GiB read as empty and have its page 1 set up anew.
bool seekTo(std::FILE* f, long long offset) {
#ifdef _WIN32
    return f && offset >= 0 && _fseeki64(f, offset, SEEK_SET) == 0;
#else
    return f && offset >= 0 && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

long long fileSize(std::FILE* f) {
#ifdef _WIN32
    if (!f || _fseeki64(f, 0, SEEK_END) != 0) return 0;
    return std::max(0LL, static_cast<long long>(_ftelli64(f)));
#else
    if (!f || fseeko(f, 0, SEEK_END) != 0) return 0;
    return std::max(0LL, static_cast<long long>(ftello(f)));
#endif
}
