#include "notes/system.h"

#include "display/window_rules.h"
#include "os/os.h"
#include "records/note_look.h"
#include "records/note_records.h"

namespace {

// A note holds the file while it holds the file's lock. Where none does, the lock is taken and
// kept until the program ends, so that no note starts writing while the verb replaces the file.
// A file that cannot be opened at all is held by no note, unless it exists.
bool noteHoldsFile(const std::string& dataPath, bool& known) {
    const DataFileLock lock = lockDataFile(dataPath, false);
    FileIdentity there;
    known = lock != DataFileLock::Unreachable || !identityAt(dataPath, there);
    return lock == DataFileLock::HeldElsewhere;
}

}  // namespace

// The note's own rule, and where the environment names no folder, this system's.
std::string defaultDataPath() {
    if (!noteDataFolder().empty()) return noteFilePath();
    return withSystemSeparators(unnamedNoteFolder() + "\\_vintu_.dat");
}

// The note opens centred on the monitor under the pointer, at that monitor's scale; an import
// knows no pointer and takes the primary display.
NoteSystem noteSystem() {
    NoteSystem system;
    system.noteHolds = noteHoldsFile;
    const PrimaryDisplay primary = primaryDisplay();
    const ScreenRect display{primary.left, primary.top, primary.right, primary.bottom};
    ScaledSize size = scaledSize(WindowWidth, WindowHeight, displayScale(primary.dpi));
    ScreenPoint at = centredOn(display, size.width, size.height);
    system.centreX = at.x;
    system.centreY = at.y;
    return system;
}

std::vector<std::string> utf8Arguments(int argc, char** argv) { return argumentsAsUtf8(argc, argv); }

void setUpStreams() { useConsoleAsUtf8(); }

bool consoleOfItsOwn() { return startedOnConsoleOfItsOwn(); }

void waitForKey() { waitForKeyPress(); }
