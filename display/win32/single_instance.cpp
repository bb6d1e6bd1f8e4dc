// One running note per data file. The data file's own lock decides (os/os.h), which no other
// program can take by a name. The note marks each window it opens (makeWindow) with a property
// holding the hash of the file's canonical path (records/note_claim.h); a second start that
// finds the lock held looks for a marked window that answers, brings it to the front and gives
// up. Where none answers, the start goes on as a note whose writes wait for the lock
// (noteClaimHeld).
#include <cstdint>
#include <string>

#include "display/win32/win32_window.h"
#include "display/window.h"
#include "os/os.h"
#include "records/note_claim.h"

namespace {

constexpr char MarkName[] = "vintu.note";
// A note between two windows (it reopens to change its stacking) shows none for a moment.
constexpr ULONGLONG AnswerWaitMs = 2000;
constexpr DWORD FindRetryMs = 50;
constexpr UINT AnswerTimeoutMs = 500;   // a window that answers nothing in this is hung
// A lock held is confirmed again (still held, still of the file at the path) this often: each
// confirmation costs calls into the system, and the note asks before every write and in every
// pass. A note that lost its file to a rename answers a second start meanwhile.
constexpr ULONGLONG ConfirmEveryMs = 1000;

struct Claim {
    std::string path;              // the data file this process claimed
    std::uint32_t hash = 0;        // of its canonical path; never 0 once claimed
    bool held = false;             // the lock was held when last asked
    ULONGLONG confirmedAt = 0;     // when it was last asked
};

Claim& claim() {
    static Claim state;
    return state;
}

HANDLE markValue(std::uint32_t hash) {
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(hash));
}

struct Search {
    std::uint32_t hash;
    HWND found = nullptr;
};

BOOL CALLBACK checkMark(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (GetPropA(window, MarkName) != markValue(search->hash)) return TRUE;
    search->found = window;
    return FALSE;
}

bool answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, AnswerTimeoutMs, &result) != 0;
}

// The system lets the program the user just started hand the foreground on: the note's process
// may then take it, and the window is restored where it was minimized and put on top of its
// band.
// A window manager that keeps a window of another program in front of one whose program had
// no input for a while (under Wine) still raises a window put in the band of the topmost ones:
// an ordinary note goes there for a moment and back, so it comes out on top of its own band.
void bringToFront(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    AllowSetForegroundWindow(process);
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    constexpr UINT Keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    const bool onTop = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, Keep);
    if (!onTop) SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, Keep);
    SetForegroundWindow(window);
}

// True when a marked window answered, looked for once and then for up to `waitMs`, and was
// brought to the front.
bool raiseAnsweringNote(std::uint32_t hash, ULONGLONG waitMs) {
    for (const ULONGLONG start = GetTickCount64();; Sleep(FindRetryMs)) {
        Search search{hash};
        EnumWindows(checkMark, reinterpret_cast<LPARAM>(&search));
        if (search.found && answers(search.found)) {
            bringToFront(search.found);
            return true;
        }
        if (GetTickCount64() - start >= waitMs) return false;
    }
}

}  // namespace

// The lock decides where it can be asked. Where it cannot (another program holds the file with
// no sharing), or where it was free (the file was deleted, or another file renamed over it, and
// the running note has not yet taken the new one's lock), the running note's window still says
// that it runs on this path: the windows are asked once, before this note opens its own.
bool claimNoteFile(const std::string& path) {
    Claim& held = claim();
    held = Claim{path, noteClaimHash(claimedNotePath(path))};
    if (lockDataFile(path, true) == DataFileLock::HeldElsewhere)
        return !raiseAnsweringNote(held.hash, AnswerWaitMs);
    if (!raiseAnsweringNote(held.hash, 0)) return true;
    releaseDataFileLock();
    return false;
}

namespace {

// A file that is not there (another program deleted it) is held by no one: the write that asks
// creates it, and the next question takes its lock. The question itself creates nothing.
bool lockStillHeld(const std::string& path) {
    const DataFileLock lock = lockDataFile(path, false);
    FileIdentity there;
    if (lock != DataFileLock::Unreachable) return lock == DataFileLock::Taken;
    return !identityAt(path, there);
}

}  // namespace

bool noteClaimHeld() {
    Claim& claimed = claim();
    if (claimed.hash == 0) return true;
    const ULONGLONG now = GetTickCount64();
    if (claimed.held && now - claimed.confirmedAt < ConfirmEveryMs) return true;
    claimed.held = lockStillHeld(claimed.path);
    claimed.confirmedAt = now;
    return claimed.held;
}

void markNoteWindow(HWND window) {
    const Claim& held = claim();
    if (window && held.hash) SetPropA(window, MarkName, markValue(held.hash));
}

void unmarkNoteWindow(HWND window) {
    if (window) RemovePropA(window, MarkName);
}
