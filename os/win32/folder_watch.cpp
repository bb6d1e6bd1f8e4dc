// The folder watch of os/os.h on Windows: a change notification on the folder's file names.
#include <windows.h>

#include "os/os.h"
#include "os/win32/wide.h"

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
    if (!FindNextChangeNotification(asHandle(handle_))) stop();
    return true;
}

void FolderWatch::stop() {
    if (handle_ != -1) FindCloseChangeNotification(asHandle(handle_));
    handle_ = -1;
}

FolderWatch::~FolderWatch() { stop(); }
