// Interrupts a console program as its user does: it runs on a console of its own, as from a
// shortcut, and once the file WAIT exists and holds bytes, Ctrl+C is pressed on that console.
// Usage: console_interrupt WAIT PROGRAM [ARGS...]. Ends with the program's exit code; 124 when
// the program ended before WAIT showed or Ctrl+C could not be given, 125 when the program could
// not be started.
// (Wine 8.0 ends a console's programs at the close of its window without a control event, so
// the close cannot be given here.)
#include <windows.h>

#include <string>

#include "child_process.h"

namespace {

constexpr int CannotRun = 125;
constexpr int NotInterrupted = 124;

bool holdsBytes(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(path, GetFileExInfoStandard, &data) &&
           (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0);
}

// Waits up to 20 s for the file while the program runs; false when the program ended first.
bool waitForFile(const PROCESS_INFORMATION& process, const wchar_t* path) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (holdsBytes(path)) return true;
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) return false;
    }
    return false;
}

// Ctrl+C on the program's console, from this helper attached to it (and deaf to it). The
// helper ignores Ctrl+C only now: a child inherits that from its parent at its start.
bool pressCtrlC(const PROCESS_INFORMATION& process) {
    FreeConsole();
    if (!AttachConsole(process.dwProcessId)) return false;
    SetConsoleCtrlHandler(nullptr, TRUE);
    return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return CannotRun;
    std::wstring line = commandLine(argc, argv, 2);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                        nullptr, nullptr, &startup, &process))
        return CannotRun;
    const bool pressed = waitForFile(process, argv[1]) && pressCtrlC(process);
    const int code = waitForExit(process, CannotRun);
    return pressed ? code : NotInterrupted;
}
