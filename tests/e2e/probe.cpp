// Tells the tests what the system knows about a window, which X cannot say reliably.
// Usage:
//   probe where CLASS  prints "X Y WIDTH HEIGHT TOPMOST COUNT" for the first visible top-level
//                      window of the class (GetWindowRect; TOPMOST 1 or 0; COUNT the visible
//                      windows of the class); exit code 1 when there is none.
//   probe kill PID     ends the Windows process PID (exit code 1 when it cannot).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Search {
    const char* className;
    HWND first = nullptr;
    int count = 0;
};

BOOL CALLBACK visitWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, search->className) == 0 && IsWindowVisible(window)) {
        if (!search->first) search->first = window;
        ++search->count;
    }
    return TRUE;
}

int where(const char* className) {
    Search search{className};
    EnumWindows(visitWindow, reinterpret_cast<LPARAM>(&search));
    if (!search.first) return 1;
    RECT r;
    GetWindowRect(search.first, &r);
    bool topmost = (GetWindowLongA(search.first, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    std::printf("%ld %ld %ld %ld %d %d\n", r.left, r.top, r.right - r.left, r.bottom - r.top,
                topmost ? 1 : 0, search.count);
    return 0;
}

int kill(const char* pid) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, std::strtoul(pid, nullptr, 10));
    if (!process) return 1;
    BOOL ended = TerminateProcess(process, 1);
    CloseHandle(process);
    return ended ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "where") == 0) return where(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "kill") == 0) return kill(argv[2]);
    return 2;
}
