// The console and the arguments of os/os.h on Windows, for vintu-notes: UTF-8 reaches a console
// as whole characters through WriteConsoleW, whatever the console's code page. In a file of its
// own, so that the note, which links none of it, imports nothing of SHELL32.
#include <windows.h>

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <iostream>
#include <streambuf>

#include "os/os.h"
#include "os/win32/wide.h"

namespace {

bool isConsole(DWORD which) {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// How many of the bytes form whole UTF-8 characters: a sequence cut off at the end waits for
// the rest of its bytes.
std::size_t wholeCharacters(const std::string& bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const unsigned char c = bytes[bytes.size() - back];
        if ((c & 0xC0) == 0x80) continue;   // a continuation byte: look further back
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// UTF-8 to a console as UTF-16, never a character split between two writes (a console shows
// each half as U+FFFD).
class ConsoleWriter : public std::streambuf {
public:
    explicit ConsoleWriter(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending_ += static_cast<char>(c);
        if (pending_.size() >= FlushAt) sync();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        if (pending_.size() >= FlushAt) sync();
        return n;
    }
    int sync() override {
        const std::size_t whole = wholeCharacters(pending_);
        const std::wstring wide = wideFromUtf8(pending_.substr(0, whole));
        pending_.erase(0, whole);
        DWORD written = 0;
        if (wide.empty()) return 0;
        return WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) ? 0 : -1;
    }

private:
    static constexpr std::size_t FlushAt = 1 << 16;   // a long export goes out on the way
    HANDLE console_;
    std::string pending_;   // written, not yet on the console
};

}  // namespace

std::vector<std::string> argumentsAsUtf8(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) args.push_back(utf8FromWide(wide[i]));
    if (wide) LocalFree(wide);
    return args;
}

void useConsoleAsUtf8() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The writers are never destroyed: the streams flush through them until the very end.
    if (isConsole(STD_OUTPUT_HANDLE))
        std::cout.rdbuf(new ConsoleWriter(GetStdHandle(STD_OUTPUT_HANDLE)));
    if (isConsole(STD_ERROR_HANDLE))
        std::cerr.rdbuf(new ConsoleWriter(GetStdHandle(STD_ERROR_HANDLE)));
}

bool startedOnConsoleOfItsOwn() {
    DWORD processes[2];
    return isConsole(STD_INPUT_HANDLE) && isConsole(STD_OUTPUT_HANDLE) &&
           GetConsoleProcessList(processes, 2) == 1;
}

void waitForKeyPress() {
    std::cout << "\nPress a key to close this window." << std::flush;
    _getch();
}

namespace {

bool (*interruptionAsk)() = nullptr;
bool (*interruptionBusy)() = nullptr;

// A console's Ctrl+C, Ctrl+Break or close comes on a thread of its own: a write under way is
// given time to remove its copy and end the program; else the system ends it as usual.
BOOL WINAPI onConsoleControl(DWORD) {
    constexpr int StopWaitMs = 4000;   // within the 5 s a console's close allows
    if (!interruptionAsk()) return FALSE;
    for (int waited = 0; interruptionBusy() && waited < StopWaitMs; waited += 10) Sleep(10);
    return FALSE;
}

}  // namespace

void catchInterruptions(bool (*askToStop)(), bool (*busy)()) {
    interruptionAsk = askToStop;
    interruptionBusy = busy;
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

// The exit code of a program that Ctrl+C ended.
void endAsInterrupted() {
    constexpr UINT ControlCExit = 0xC000013A;
    ExitProcess(ControlCExit);
}
