// What the helper programs that start another program share: its command line from their own
// arguments, and the wait for its end.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring quotedArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// The arguments from `first` on, each quoted when it holds a blank or a quote, as the runtime
// splits them again.
inline std::wstring commandLine(int argc, wchar_t** argv, int first) {
    std::wstring line;
    for (int i = first; i < argc; ++i) {
        if (i > first) line += L' ';
        line += quotedArgument(argv[i]);
    }
    return line;
}

// Waits for the started program, closes its handles and gives its exit code, or `failed` when
// the code cannot be had.
inline int waitForExit(PROCESS_INFORMATION& process, int failed) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = static_cast<DWORD>(failed);
    if (!GetExitCodeProcess(process.hProcess, &code)) code = static_cast<DWORD>(failed);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
