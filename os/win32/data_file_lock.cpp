// The data file's lock of os/os.h on Windows: LockFileEx on a handle of the lock's own, shared
// every way so that the note's own handle, other readers and a rename over the file go on as
// before; the handle never reads or writes a byte. The system lets the lock go when the handle closes, at the latest when the process
// ends.
#include <windows.h>

#include "os/os.h"
#include "os/win32/wide.h"

namespace {

constexpr DWORD LockLength = 1;

struct HeldLock {
    HANDLE file = INVALID_HANDLE_VALUE;   // the locked file's handle, while the lock is held
};

HeldLock& held() {
    static HeldLock lock;
    return lock;
}

HANDLE openFor(const std::string& path, DWORD access, bool createMissing) {
    return CreateFileW(wideFromUtf8(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       createMissing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A handle that can write where the file allows it: a file system that passes the lock on to
// other systems (a network share, Wine's other prefixes) may make an exclusive lock on a
// read-only handle a shared one. A file that takes no write is locked on a handle that reads.
HANDLE openForLock(const std::string& path, bool createMissing) {
    const HANDLE file = openFor(path, GENERIC_READ | GENERIC_WRITE, createMissing);
    return file != INVALID_HANDLE_VALUE ? file : openFor(path, GENERIC_READ, createMissing);
}

// False only when another handle holds the range. A file system that takes no byte-range lock
// counts as locked: better one note too many than none.
bool lockHandle(HANDLE file) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(DataFileLockOffset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(DataFileLockOffset >> 32);
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, LockLength, 0, &at))
        return true;
    return GetLastError() != ERROR_LOCK_VIOLATION;
}

}  // namespace

bool holdsDataFileLock(const std::string& path) {
    const HANDLE file = held().file;
    BY_HANDLE_FILE_INFORMATION mine{};
    FileIdentity named;
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &mine)) return false;
    const std::uint64_t index = (std::uint64_t(mine.nFileIndexHigh) << 32) | mine.nFileIndexLow;
    return identityAt(path, named) && named == FileIdentity{mine.dwVolumeSerialNumber, index};
}

void releaseDataFileLock() {
    if (held().file != INVALID_HANDLE_VALUE) CloseHandle(held().file);
    held().file = INVALID_HANDLE_VALUE;
}

DataFileLock lockDataFile(const std::string& path, bool createMissing) {
    if (holdsDataFileLock(path)) return DataFileLock::Taken;
    HANDLE file = openForLock(path, createMissing);
    if (file == INVALID_HANDLE_VALUE) return DataFileLock::Unreachable;
    if (!lockHandle(file)) {
        CloseHandle(file);
        return DataFileLock::HeldElsewhere;
    }
    releaseDataFileLock();
    held().file = file;
    return DataFileLock::Taken;
}
