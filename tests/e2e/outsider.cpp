// Another program's doings to the note, as any program on the desktop may do them.
// Usage:
//   outsider messages CLASS  sends the first window of that class the DPI messages that carry
//                            no place, or a place the window cannot read, or a DPI of 9600;
//                            prints "sent N" and ends with 0, or 1 when there is no window
//   outsider flood CLASS N keydown|char  posts the first window of that class N key-downs of
//                            F5 or N characters 27 (Esc's), keys that type nothing, as fast as
//                            it can; prints "posted N" and ends with 0, or 1 when there is no
//                            window
//   outsider autotype TEXT   types TEXT (ASCII) into the window in front at once, as an auto-type
//                            does: SendInput of Unicode characters; prints "typed N"
//   outsider foreground      prints the class name of the window in front, as the system says
//   outsider screensaver [0|1]  prints the screen-saver-active setting as the system tells
//                            other programs, after setting it (for this session only) if asked
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/win32/dpi_messages.h"

namespace {

constexpr UINT WaitMs = 2000;

struct Message {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
};

int sendBadMessages(const char* className) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) return 1;
    static RECT huge{0, 0, 224 * 100, 256 * 100};
    // A pointer from another process is a number to the window; 0x10 lies in no one's memory.
    const Message messages[] = {
        {WM_DPICHANGED, MAKEWPARAM(192, 192), 0},
        {WM_GETDPISCALEDSIZE, 192, 0},
        {WM_DPICHANGED, MAKEWPARAM(192, 192), 0x10},
        {WM_GETDPISCALEDSIZE, 192, 0x10},
        {WM_DPICHANGED, MAKEWPARAM(9600, 9600), reinterpret_cast<LPARAM>(&huge)},
        {WM_GETDPISCALEDSIZE, 9600, 0},
    };
    int sent = 0;
    for (const Message& m : messages) {
        sent += PostMessageA(window, m.id, m.wParam, m.lParam) ? 1 : 0;
        DWORD_PTR result = 0;
        sent += SendMessageTimeoutA(window, m.id, m.wParam, m.lParam, SMTO_ABORTIFHUNG, WaitMs,
                                    &result) ? 1 : 0;
    }
    std::printf("sent %d\n", sent);
    return 0;
}

int flood(const char* className, int count, const char* kind) {
    HWND window = FindWindowA(className, nullptr);
    if (!window) return 1;
    const bool keyDowns = std::strcmp(kind, "keydown") == 0;
    const UINT message = keyDowns ? WM_KEYDOWN : WM_CHAR;
    const WPARAM wParam = keyDowns ? VK_F5 : 27;
    const LPARAM lParam = keyDowns ? (MapVirtualKeyA(VK_F5, MAPVK_VK_TO_VSC) << 16) | 1 : 1;
    int posted = 0;
    for (int i = 0; i < count; ++i) posted += PostMessageA(window, message, wParam, lParam) ? 1 : 0;
    std::printf("posted %d\n", posted);
    return 0;
}

int autotype(const char* text) {
    std::vector<INPUT> inputs;
    for (const char* c = text; *c; ++c) {
        for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wScan = static_cast<WORD>(static_cast<unsigned char>(*c));
            in.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(in);
        }
    }
    UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    std::printf("typed %u\n", sent / 2);
    return sent == inputs.size() ? 0 : 1;
}

int screenSaver(int argc, char** argv) {
    if (argc > 2) SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, std::strcmp(argv[2], "1") == 0,
                                        nullptr, 0);
    BOOL active = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0)) return 1;
    std::printf("%d\n", active ? 1 : 0);
    return 0;
}

int foreground() {
    char name[256] = {};
    HWND window = GetForegroundWindow();
    if (!window || !GetClassNameA(window, name, sizeof name)) return 1;
    std::printf("%s\n", name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "messages") == 0) return sendBadMessages(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], "flood") == 0)
        return flood(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc >= 3 && std::strcmp(argv[1], "autotype") == 0) return autotype(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "foreground") == 0) return foreground();
    if (argc >= 2 && std::strcmp(argv[1], "screensaver") == 0) return screenSaver(argc, argv);
    return 2;
}
