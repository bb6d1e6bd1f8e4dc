// Starts a program with its own application-data folder, as the tests need: Wine sets APPDATA
// itself and ignores the variable of the Linux environment. The arguments travel as Unicode,
// so the folder may be named in any script.
// Usage: launch APPDATA PROGRAM [ARGS...], with E2E_TEMP in the environment for a temporary
// folder of the case's own. Prints "pid N" (the program's Windows process id) at
// once, waits for the program and ends with its exit code; 125 when it could not be started.
#include <windows.h>

#include <cstdio>
#include <string>

#include "child_process.h"

namespace {

constexpr int CannotStart = 125;

}  // namespace

// The runtime's wide entry point splits the command line: the launcher needs only kernel32,
// and so stays out of the window system that the programs it starts are tested on.
int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return CannotStart;
    SetEnvironmentVariableW(L"APPDATA", argv[1]);
    // A case may give the program a temporary folder of its own (E2E_TEMP, a Windows path), as
    // a full system drive leaves it: Wine sets TEMP and TMP itself as it sets APPDATA.
    wchar_t temp[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"E2E_TEMP", temp, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        SetEnvironmentVariableW(L"TEMP", temp);
        SetEnvironmentVariableW(L"TMP", temp);
    }
    std::wstring line = commandLine(argc, argv, 2);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        // Said for the case's log: under load Wine now and then refuses a start it takes a
        // moment later.
        std::fprintf(stderr, "CreateProcess failed with error %lu\n",
                     static_cast<unsigned long>(GetLastError()));
        return CannotStart;
    }
    std::printf("pid %lu\n", static_cast<unsigned long>(process.dwProcessId));
    std::fflush(stdout);
    return waitForExit(process, CannotStart);
}
