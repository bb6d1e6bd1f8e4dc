// Starts a program with its own application-data folder, as the tests need: Wine sets APPDATA
// itself and ignores the variable of the Linux environment.
// Usage: launch APPDATA PROGRAM [ARGS...]. Prints "pid N" (the program's Windows process id) at
// once, waits for the program and ends with its exit code; 125 when it could not be started.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int CannotStart = 125;

std::string quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string commandLine(int argc, char** argv, int first) {
    std::string line;
    for (int i = first; i < argc; ++i) {
        if (i > first) line += ' ';
        line += quoted(argv[i]);
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return CannotStart;
    SetEnvironmentVariableA("APPDATA", argv[1]);
    std::string line = commandLine(argc, argv, 2);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return CannotStart;
    }
    std::printf("pid %lu\n", static_cast<unsigned long>(process.dwProcessId));
    std::fflush(stdout);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = CannotStart;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
