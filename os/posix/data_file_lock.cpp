// The data file's lock of os/os.h on POSIX systems: a write lock of the open file description
// (F_OFD_SETLK), so that it conflicts with every other description, in this process too, and
// closing another descriptor of the file leaves it in place, as a classic record lock would not.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/os.h"

namespace {

struct HeldLock {
    int fd = -1;   // the locked file's descriptor, while the lock is held
};

HeldLock& held() {
    static HeldLock lock;
    return lock;
}

// A file system that takes no lock counts as locked: better one note too many than none.
bool lockDescriptor(int fd) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(DataFileLockOffset);
    range.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
    return errno != EAGAIN && errno != EACCES;
}

}  // namespace

bool holdsDataFileLock(const std::string& path) {
    struct stat mine {}, named {};
    if (held().fd < 0 || fstat(held().fd, &mine) != 0 || stat(path.c_str(), &named) != 0) return false;
    return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

void releaseDataFileLock() {
    if (held().fd >= 0) close(held().fd);
    held().fd = -1;
}

// Opened for reading and writing where the file allows it (a write lock asks for a descriptor
// open for writing), else for reading.
DataFileLock lockDataFile(const std::string& path, bool createMissing) {
    if (holdsDataFileLock(path)) return DataFileLock::Taken;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (createMissing ? O_CREAT : 0), 0644);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return DataFileLock::Unreachable;
    if (!lockDescriptor(fd)) {
        close(fd);
        return DataFileLock::HeldElsewhere;
    }
    releaseDataFileLock();
    held().fd = fd;
    return DataFileLock::Taken;
}
