// The folder watch of os/os.h on POSIX systems: inotify on Linux.
#include "os/os.h"

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

void FolderWatch::watch(const std::string& folder) {
    stop();
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    const unsigned events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                            IN_MOVE_SELF;
    if (inotify_add_watch(fd, folder.c_str(), events) < 0) {
        close(fd);
        return;
    }
    handle_ = fd;
}

// Every waiting event is read, so that the next call tells only of later changes.
bool FolderWatch::changed() {
    if (handle_ == -1) return true;
    alignas(inotify_event) char events[4096];
    bool any = false;
    for (ssize_t n; (n = read(static_cast<int>(handle_), events, sizeof events)) > 0;) any = true;
    return any;
}

void FolderWatch::stop() {
    if (handle_ != -1) close(static_cast<int>(handle_));
    handle_ = -1;
}
#else
// No watch here: every question tells of a change, so the path is looked at before every write.
void FolderWatch::watch(const std::string&) {}
bool FolderWatch::changed() { return true; }
void FolderWatch::stop() {}
#endif

FolderWatch::~FolderWatch() { stop(); }
