// Runs a program on a console of its own making and writes what the console shows afterwards,
// as the console holds it (UTF-16, read back with ReadConsoleOutputCharacterW), to a file as
// UTF-8: one line a row, without trailing blanks, up to the cursor's row.
// Usage: console_read OUT PROGRAM [ARGS...]. Ends with the program's exit code; 125 when the
// console or the program could not be had.
// With --own first, the program gets a console of its own, as a double click in Explorer gives
// it: once it shows "Press a key" a key is typed into that console. Ends with 124 when the
// program ended by itself, before the key.
#include <windows.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "os/win32/wide.h"

namespace {

constexpr int CannotRun = 125;
constexpr int EndedBeforeTheKey = 124;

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
    return waitForExit(process, CannotRun);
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
        text += utf8FromWide(cells.c_str()) + "\n";
    }
    return text;
}

bool writeFile(const wchar_t* path, const std::string& text) {
    FILE* file = _wfopen(path, L"wb");
    if (!file) return false;
    std::fwrite(text.data(), 1, text.size(), file);
    return std::fclose(file) == 0;
}

// Types one key into the console of `in`: down and up.
void typeKey(HANDLE in) {
    INPUT_RECORD keys[2]{};
    for (int i = 0; i < 2; ++i) {
        keys[i].EventType = KEY_EVENT;
        keys[i].Event.KeyEvent.bKeyDown = i == 0;
        keys[i].Event.KeyEvent.wRepeatCount = 1;
        keys[i].Event.KeyEvent.wVirtualKeyCode = 'X';
        keys[i].Event.KeyEvent.uChar.UnicodeChar = L'x';
    }
    DWORD written = 0;
    WriteConsoleInputW(in, keys, 2, &written);
}

// The program's console, attached to once it shows `wanted`; false when the program ended first.
bool attachWhenShown(const PROCESS_INFORMATION& process, const std::string& wanted, HANDLE& in,
                     HANDLE& out) {
    FreeConsole();
    for (int tries = 0; tries < 200; ++tries) {
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) return false;
        if (!AttachConsole(process.dwProcessId)) continue;
        in = openConsole(L"CONIN$");
        out = openConsole(L"CONOUT$");
        if (shown(out).find(wanted) != std::string::npos) return true;
        CloseHandle(in);
        CloseHandle(out);
        FreeConsole();
    }
    return false;
}

// The program on a console of its own: a key once it asks for one. The program counts the
// processes on its console when it starts, so the first look waits for it to be under way; a
// look that still came first (the program then sees two and ends) is tried again.
int runOnItsOwn(const wchar_t* outPath, std::wstring line) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                            nullptr, nullptr, &startup, &process))
            return CannotRun;
        DWORD code = CannotRun;
        if (WaitForSingleObject(process.hProcess, 1000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
            writeFile(outPath, "ended by itself with exit code " + std::to_string(code) + "\n");
            return EndedBeforeTheKey;
        }
        HANDLE in, out;
        if (!attachWhenShown(process, "Press a key", in, out)) continue;
        const std::string text = shown(out);
        typeKey(in);
        WaitForSingleObject(process.hProcess, 10000);
        GetExitCodeProcess(process.hProcess, &code);
        writeFile(outPath, text);
        return static_cast<int>(code);
    }
    return CannotRun;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 4 && std::wstring(argv[1]) == L"--own")
        return runOnItsOwn(argv[2], commandLine(argc, argv, 3));
    if (argc < 3) return CannotRun;
    FreeConsole();
    if (!AllocConsole()) return CannotRun;
    HANDLE in = openConsole(L"CONIN$"), out = openConsole(L"CONOUT$");
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return CannotRun;
    int code = runOn(in, out, commandLine(argc, argv, 2));
    return writeFile(argv[1], shown(out)) ? code : CannotRun;
}
