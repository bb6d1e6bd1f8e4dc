// One running note per data file. The first process to claim a file holds a named mutex made
// from a hash of the file's canonical path (records/note_claim.h) and marks each window it
// opens (makeWindow) with a property holding the same hash; a second process finds that window
// by the mark, brings it to the front and gives up.
#include <cstdint>
#include <string>

#include "display/win32/win32_window.h"
#include "display/window.h"
#include "records/note_claim.h"

namespace {

constexpr char MarkName[] = "vintu.note";
// The first process may be between two windows (it reopens to change its stacking).
constexpr int FindTries = 10;
constexpr DWORD FindRetryMs = 50;

struct Claim {
    HANDLE mutex = nullptr;    // held until the process ends
    std::uint32_t hash = 0;    // of the claimed path; never 0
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

void raiseMarkedWindow(std::uint32_t hash) {
    for (int i = 0; i < FindTries; ++i) {
        Search search{hash};
        EnumWindows(checkMark, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            SetForegroundWindow(search.found);
            return;
        }
        Sleep(FindRetryMs);
    }
}

}  // namespace

bool claimNoteFile(const std::string& path) {
    std::uint32_t hash = noteClaimHash(claimedNotePath(path));
    Claim& held = claim();
    if (held.mutex && held.hash == hash) return true;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, noteClaimName(hash).c_str());
    if (!mutex) return true;   // no way to tell: better one note too many than none
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        raiseMarkedWindow(hash);
        return false;
    }
    if (held.mutex) CloseHandle(held.mutex);
    held = Claim{mutex, hash};
    return true;
}

void markNoteWindow(HWND window) {
    const Claim& held = claim();
    if (window && held.mutex) SetPropA(window, MarkName, markValue(held.hash));
}

void unmarkNoteWindow(HWND window) {
    if (window) RemovePropA(window, MarkName);
}
