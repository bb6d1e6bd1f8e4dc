// Runs a program on a console of its own making and writes what the console shows afterwards,
// as the console holds it (UTF-16, read back with ReadConsoleOutputCharacterW), to a file as
// UTF-8: one line a row, without trailing blanks, up to the cursor's row.
// Usage: console_read OUT PROGRAM [ARGS...]. Ends with the program's exit code; 125 when the
// console or the program could not be had.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int CannotRun = 125;

std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

HANDLE openConsole(const wchar_t* name) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
}

// Runs the command line with the console as its standard handles; its exit code.
int runOn(HANDLE in, HANDLE out, std::wstring line) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return CannotRun;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = CannotRun;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// The console's rows down to the cursor's, as UTF-8 lines.
std::string shown(HANDLE out) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out, &info)) return {};
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring cells(info.dwSize.X, L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(out, cells.data(), info.dwSize.X, COORD{0, row}, &got);
        cells.resize(got);
        cells.erase(cells.find_last_not_of(L' ') + 1);
        text += utf8(cells) + "\n";
    }
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return CannotRun;
    FreeConsole();
    if (!AllocConsole()) return CannotRun;
    HANDLE in = openConsole(L"CONIN$"), out = openConsole(L"CONOUT$");
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return CannotRun;
    std::wstring line;
    for (int i = 2; i < argc; ++i) line += (i > 2 ? L" " : L"") + quoted(argv[i]);
    int code = runOn(in, out, line);
    FILE* file = _wfopen(argv[1], L"wb");
    if (!file) return CannotRun;
    const std::string text = shown(out);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return code;
}
