#include "notes/system.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "notes/interruption.h"
#include "records/note_claim.h"
#include "records/note_look.h"
#include "records/note_records.h"
#include "records/utf8.h"

#ifdef _WIN32
#include <windows.h>

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include "display/window_rules.h"
#include "display/win32/win32_window.h"

namespace {

bool noteHoldsFile(const std::string& dataPath, bool& known) {
    known = true;
    std::string name = noteClaimName(noteClaimHash(claimedNotePath(dataPath)));
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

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

// UTF-8 to a console as UTF-16 with WriteConsoleW, whatever the console's code page, and never
// a character split between two writes (a console shows each half as U+FFFD).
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

std::string defaultDataPath() { return noteFilePath(); }

// The note opens centred on the monitor under the pointer, at that monitor's scale; an import
// knows no pointer and takes the primary monitor, asked as the window layer asks it.
NoteSystem noteSystem() {
    NoteSystem system;
    system.noteHolds = noteHoldsFile;
    becomeDpiAware();
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    ScaledSize size = scaledSize(WindowWidth, WindowHeight, displayScale(monitorDpi(primary)));
    ScreenPoint at = centredOn(monitorRect(primary), size.width, size.height);
    system.centreX = at.x;
    system.centreY = at.y;
    return system;
}

std::vector<std::string> utf8Arguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) args.push_back(utf8FromWide(wide[i]));
    if (wide) LocalFree(wide);
    return args;
}

void setUpStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The writers are never destroyed: the streams flush through them until the very end.
    if (isConsole(STD_OUTPUT_HANDLE))
        std::cout.rdbuf(new ConsoleWriter(GetStdHandle(STD_OUTPUT_HANDLE)));
    if (isConsole(STD_ERROR_HANDLE))
        std::cerr.rdbuf(new ConsoleWriter(GetStdHandle(STD_ERROR_HANDLE)));
}

bool consoleOfItsOwn() {
    DWORD processes[2];
    return isConsole(STD_INPUT_HANDLE) && isConsole(STD_OUTPUT_HANDLE) &&
           GetConsoleProcessList(processes, 2) == 1;
}

void waitForKey() {
    std::cout << "\nPress a key to close this window." << std::flush;
    _getch();
}


namespace {

// A console's Ctrl+C, Ctrl+Break or close comes on a thread of its own: a write under way is
// given time to remove its copy and end the program; else the system ends it as usual.
BOOL WINAPI onConsoleControl(DWORD) {
    constexpr int StopWaitMs = 4000;   // within the 5 s a console's close allows
    if (!askToStop()) return FALSE;
    for (int waited = 0; writerBusy() && waited < StopWaitMs; waited += 10) Sleep(10);
    return FALSE;
}

}  // namespace

void catchInterrupts() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

// The exit code of a program that Ctrl+C ended.
void endAsInterrupted() {
    constexpr UINT ControlCExit = 0xC000013A;
    ExitProcess(ControlCExit);
}

#else

#include <pwd.h>
#include <unistd.h>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string userName() {
    std::string name = environment("USER");
    if (!name.empty()) return name;
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_name : "";
}

}  // namespace

// The note's own rule, and where it finds nothing, the folder of the note under Wine.
std::string defaultDataPath() {
    if (!noteDataFolder().empty()) return noteFilePath();
    std::string prefix = environment("WINEPREFIX");
    if (prefix.empty()) prefix = environment("HOME") + "/.wine";
    return prefix + "/drive_c/users/" + userName() + "/AppData/Roaming/_vintu_.dat";
}

// No Windows lock to ask here. The place is the centre of a 1024 x 768 screen, where the note
// opens on the stand-in, since no monitor can be asked.
NoteSystem noteSystem() {
    NoteSystem system;
    system.noteHolds = [](const std::string&, bool& known) {
        known = false;
        return false;
    };
    return system;
}

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

// Here the streams carry bytes as they are already; a terminal takes UTF-8.
void setUpStreams() {}

// Only Windows opens a console of its own for a double-clicked program.
bool consoleOfItsOwn() { return false; }

void waitForKey() {}


namespace {

// The signal that ended the program or interrupted a write; 0 before any.
volatile std::sig_atomic_t caughtSignal = 0;

// Ctrl+C, the terminal's close or a kill: a write under way stops and removes its copy first.
void onSignal(int signal) {
    caughtSignal = signal;
    if (askToStop()) return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void catchInterrupts() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onSignal);
}

void endAsInterrupted() {
    std::signal(caughtSignal, SIG_DFL);
    std::raise(caughtSignal);
    std::_Exit(128 + caughtSignal);
}

#endif
