// What another program reads of a window's state. Usage: window_state CLASS prints
// "ICONIC COVERED FRONT" for the first visible top-level window of the class, each 1 or 0:
// minimized; another visible window above it in the stacking order overlaps it; it is the
// foreground window. window_state CLASS minimize minimizes it first, as the task bar does.
// Exit code 1 when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

HWND firstOfClass(const char* className) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[256] = {};
        GetClassNameA(w, name, sizeof name);
        if (std::strcmp(name, className) == 0 && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

bool covered(HWND window) {
    RECT mine, theirs, both;
    GetWindowRect(window, &mine);
    for (HWND w = GetWindow(window, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        if (!IsWindowVisible(w) || IsIconic(w) || !GetWindowRect(w, &theirs)) continue;
        if (IntersectRect(&both, &mine, &theirs)) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    HWND window = firstOfClass(argv[1]);
    if (!window) return 1;
    if (argc == 3 && std::strcmp(argv[2], "minimize") == 0) ShowWindow(window, SW_MINIMIZE);
    std::printf("%d %d %d\n", IsIconic(window) ? 1 : 0, covered(window) ? 1 : 0,
                GetForegroundWindow() == window ? 1 : 0);
    return 0;
}
