#include "notes/system.h"

#include "display/window_rules.h"
#include "notes/interruption.h"
#include "os/os.h"
#include "records/note_facts.h"
#include "records/note_records.h"

namespace {

// A note holds the file while it holds the file's lock; the lock is asked by taking it. It is
// let go again at once: a rename over the file, as an import makes it, is refused (under Wine)
// while a handle of the file is open. A file that cannot be opened at all is held by no note,
// unless it exists.
bool noteHoldsFile(const std::string& dataPath, bool& known) {
    const DataFileLock lock = lockDataFile(dataPath, false);
    releaseDataFileLock();
    FileIdentity there;
    known = lock != DataFileLock::Unreachable || !identityAt(dataPath, there);
    return lock == DataFileLock::HeldElsewhere;
}

}  // namespace

// The note's own rule, and where the environment names no folder, this system's.
std::string defaultDataPath() {
    if (!noteDataFolder().empty()) return noteFilePath();
    return withSystemSeparators(unnamedNoteFolder() + "\\" + DataFileName);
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

void catchInterrupts() { catchInterruptions(askToStop, writerBusy); }
