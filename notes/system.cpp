#include "notes/system.h"

#include <cstdlib>

#include "records/note_claim.h"
#include "records/note_look.h"
#include "records/note_records.h"

#ifdef _WIN32
#include <windows.h>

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
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide && i < count; ++i) args.push_back(utf8FromWide(wide[i]));
    if (wide) LocalFree(wide);
    return args;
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

#endif
