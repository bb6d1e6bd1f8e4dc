/*
 * Keeps one system watch in handle_, where -1 means none. watch() closes the old one first,
 * changed() polls without waiting, and stop() resets handle_, so a second stop() does nothing.
 * With no watch, changed() answers true, which leaves the caller to look for itself.
 */
#include "records/folder_watch.h"

#ifdef _WIN32
#include <windows.h>

#include "records/utf8.h"

namespace {
HANDLE asHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

void FolderWatch::watch(const std::string& folder) {
    stop();
    HANDLE h = FindFirstChangeNotificationW(wideFromUtf8(folder).c_str(), FALSE,
                                            FILE_NOTIFY_CHANGE_FILE_NAME);
    if (h != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<std::intptr_t>(h);
}

// A signalled notification is rearmed before the caller looks, so that a change made while it
// looks signals again.
bool FolderWatch::changed() {
    if (handle_ == -1) return true;
    if (WaitForSingleObject(asHandle(handle_), 0) != WAIT_OBJECT_0) return false;
    // A notification that cannot be rearmed would not signal again; dropping it makes later calls
    // answer true.
    if (!FindNextChangeNotification(asHandle(handle_))) stop();
    return true;
}

void FolderWatch::stop() {
    if (handle_ != -1) FindCloseChangeNotification(asHandle(handle_));
    handle_ = -1;
}
#elif defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

void FolderWatch::watch(const std::string& folder) {
    stop();
    // Without IN_NONBLOCK, the read loop in changed() would hang once the queue is empty.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return;
    const unsigned events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                            IN_MOVE_SELF;
    // On failure handle_ stays -1 from stop(), so changed() keeps answering true.
    if (inotify_add_watch(fd, folder.c_str(), events) < 0) {
        close(fd);
        return;
    }
    handle_ = fd;
}

// Every waiting event is read, so that the next call tells only of later changes.
bool FolderWatch::changed() {
    if (handle_ == -1) return true;
    // Events vary in length with the name; a buffer too small for the next one would make read
    // fail.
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
void FolderWatch::watch(const std::string&) {}
bool FolderWatch::changed() { return true; }
void FolderWatch::stop() {}
#endif

FolderWatch::~FolderWatch() { stop(); }
