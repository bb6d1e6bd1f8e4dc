// Ends a program's session as Windows does at logoff: asks its window whether the session may
// end, tells it that it ends, and when that message returns ends the process. With "cancel"
// the logoff is called off as when another program vetoes it: the question, then the news that
// the session goes on, and the process is left running.
// Usage: logoff CLASS PID [cancel]   (exit code 1 when no visible window of the class exists)
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT AnswerWithinMs = 10000;

void sendSessionMessage(HWND window, UINT message, WPARAM wParam) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, message, wParam, ENDSESSION_LOGOFF, SMTO_NORMAL, AnswerWithinMs,
                        &answer);
}

void endProcess(const char* pid) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, std::strtoul(pid, nullptr, 10));
    if (!process) return;
    TerminateProcess(process, 1);
    CloseHandle(process);
}

}  // namespace

int main(int argc, char** argv) {
    const bool cancel = argc == 4 && std::strcmp(argv[3], "cancel") == 0;
    if (argc != 3 && !cancel) return 2;
    HWND window = FindWindowA(argv[1], nullptr);
    if (!window || !IsWindowVisible(window)) return 1;
    sendSessionMessage(window, WM_QUERYENDSESSION, 0);
    sendSessionMessage(window, WM_ENDSESSION, cancel ? FALSE : TRUE);
    if (!cancel) endProcess(argv[2]);
    return 0;
}
