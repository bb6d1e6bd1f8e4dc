// Files, which file a path names, paths and the environment of os/os.h, on Windows (the
// arguments are console.cpp's).
#include <windows.h>

#include <io.h>

#include <algorithm>

#include "os/os.h"
#include "os/win32/wide.h"

namespace {
// Carries the file, path and environment calls to the wide Windows functions, turning UTF-8 into
// UTF-16 on the way in and back on the way out. systemNameOf passes a path through finalNameOf,
// which builds on fullPathOf and finalPathOf, and then folds its case. The one state kept is this
// flag: each openFile overwrites it for its own thread, so openFoundFileHeld has to be asked
// before that thread opens another file.
thread_local bool heldAtLastOpen = false;
}  // namespace

std::FILE* openFile(const std::string& path, const char* mode) {
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    std::FILE* f = _wfopen(wideFromUtf8(path).c_str(), wideMode.c_str());
    // Read straight after the failed open, before another call can replace the error. A success
    // stores ERROR_SUCCESS, which clears the flag an earlier failure left.
    const DWORD error = f ? ERROR_SUCCESS : GetLastError();
    heldAtLastOpen = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    return f;
}

bool openFoundFileHeld() { return heldAtLastOpen; }

bool removeFile(const std::string& path) { return _wremove(wideFromUtf8(path).c_str()) == 0; }

bool replaceFile(const std::string& from, const std::string& to, bool writeThrough) {
    // Copying is not allowed for here, so a move to another volume fails. With write-through the
    // call returns only once the move has reached the disk.
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (writeThrough ? MOVEFILE_WRITE_THROUGH : 0);
    return MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), flags);
}

// The C runtime's fseek and ftell keep to 32 bits, which would make a file over 2 GiB read as
// empty and have its page 1 set up anew.
bool seekTo(std::FILE* f, long long offset) {
    return f && offset >= 0 && _fseeki64(f, offset, SEEK_SET) == 0;
}

// Seeks to the end and back to the saved position; a null or unseekable stream gives 0, the same
// as an empty file.
long long fileSize(std::FILE* f) {
    const long long at = f ? _ftelli64(f) : -1;
    if (at < 0 || _fseeki64(f, 0, SEEK_END) != 0) return 0;
    const long long end = _ftelli64(f);
    _fseeki64(f, at, SEEK_SET);
    return std::max(0LL, end);
}

namespace {

bool identityOfHandle(HANDLE file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &info)) return false;
    identity.volume = info.dwVolumeSerialNumber;
    // The 64-bit index comes in two halves: high 1 and low 2 give 0x100000002. The widening before
    // the shift keeps the high half from being lost.
    identity.index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

}  // namespace

bool identityOf(std::FILE* open, FileIdentity& identity) {
    // The handle still belongs to the stream, so it is not closed here.
    return open && identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(open))), identity);
}

// Opened for no access and shared every way.
bool identityAt(const std::string& path, FileIdentity& identity) {
    // No access still allows the file's information to be read. Without FILE_FLAG_BACKUP_SEMANTICS
    // a folder cannot be opened this way, so a folder's path gives false.
    HANDLE atPath = CreateFileW(wideFromUtf8(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool found = identityOfHandle(atPath, identity);
    if (atPath != INVALID_HANDLE_VALUE) CloseHandle(atPath);
    return found;
}

std::string withSystemSeparators(std::string path) { return path; }

namespace {

std::wstring fullPathOf(const std::wstring& path) {
    // The first call returns the size with the terminating null, the second the length without it:
    // for C:\a.txt 9, then 8. A second result of 9 or more means the path grew in between, and the
    // path is then returned as given.
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) return path;
    full.resize(n);
    return full;
}

// The name the system gives the opened file or folder, links followed; empty when it cannot
// be opened.
std::wstring finalPathOf(const std::wstring& path) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, which finalNameOf needs
    // for a file that does not exist yet.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return L"";
    std::wstring final(32768, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    // A buffer that is too small makes the call return the size it needs, so a result not below
    // the buffer's size counts as failure, like 0, and leaves the name empty.
    final.resize(n > 0 && n < final.size() ? n : 0);
    return final;
}

// A file that does not exist yet is named by its folder's final path and its own name.
std::wstring finalNameOf(const std::wstring& path) {
    std::wstring full = fullPathOf(path);
    std::wstring final = finalPathOf(full);
    if (!final.empty()) return final;
    std::size_t slash = full.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return full;
    std::wstring folder = finalPathOf(full.substr(0, slash + 1));
    return folder.empty() ? full : folder + L"\\" + full.substr(slash + 1);
}

}  // namespace

std::string systemNameOf(const std::string& path) {
    std::wstring system = finalNameOf(wideFromUtf8(path));
    std::wstring folded(system.size(), L'\0');
    // The invariant locale keeps the folding independent of the user's language. If the mapping
    // fails, the unfolded name is returned.
    int n = LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, system.data(),
                         static_cast<int>(system.size()), folded.data(), static_cast<int>(folded.size()));
    return utf8FromWide((n > 0 ? folded : system).c_str());
}

std::string environmentValue(const char* name) {
    std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wideName.c_str());
    return utf8FromWide(value ? value : L"");
}

std::string unnamedNoteFolder() { return ""; }

std::string temporaryFolder() {
    // The longest result is MAX_PATH + 1 characters, so the extra element leaves room for the null
    // written at path[n].
    wchar_t path[MAX_PATH + 2];
    const DWORD n = GetTempPathW(MAX_PATH + 1, path);
    if (n == 0 || n > MAX_PATH + 1) return "";
    path[n] = L'\0';
    return utf8FromWide(path);
}

std::vector<std::string> fileNamesIn(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wideFromUtf8(folder + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first match, so it is handled before the next is
    // asked for.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(utf8FromWide(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}
