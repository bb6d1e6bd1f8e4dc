// The clipboard as code page 437 text, carried as Unicode text (CF_UNICODETEXT) so that other
// programs read real characters; Windows offers CF_TEXT from it by itself. The conversions are
// the portable ones of display/cp437.h: the bytes 1 to 31 and 127 travel as their pictures.
//
// Opening and filling the clipboard may make the system send a message to the window thread
// (to the previous owner), so the screen lock is never held across it. A copy and a paste each
// run on a thread of their own, waited for a bounded time: emptying the clipboard sends the old
// owner WM_DESTROYCLIPBOARD, a late owner is sent WM_RENDERFORMAT by the reading call, and an
// owner that never answers would hold the caller.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "display/cp437.h"
#include "display/win32/win32_window.h"
#include "display/window.h"

namespace {

// Another program may hold the clipboard open for a moment.
constexpr int OpenTries = 5;
constexpr DWORD OpenRetryMs = 10;

bool openClipboard(HWND owner) {
    for (int i = 0; i < OpenTries; ++i) {
        if (OpenClipboard(owner)) return true;
        Sleep(OpenRetryMs);
    }
    return false;
}

// The most clipboard text a paste reads, in UTF-16 units: 64 KiB. A paste lays at most the
// page's 336 cells, so no more is ever needed.
constexpr std::size_t MaxPasteUnits = 64 * 1024 / sizeof(wchar_t);
// How long a copy or a paste waits for the clipboard's owner: to let its data go, or to
// deliver its text.
constexpr DWORD ClipboardWaitMs = 1000;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide text is UTF-16");

std::wstring unicodeFrom437(const std::string& text) {
    std::u16string wide = clipboardFromCp437(text);
    return std::wstring(wide.begin(), wide.end());
}

std::string cp437From(const wchar_t* wide, std::size_t count) {
    return cp437FromClipboard(std::u16string_view(reinterpret_cast<const char16_t*>(wide), count));
}

// A moveable block holding the text and its terminator, as the clipboard requires.
HGLOBAL clipboardBlock(const std::wstring& text) {
    std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* at = block ? GlobalLock(block) : nullptr;
    if (!at) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    std::memcpy(at, text.c_str(), bytes);
    GlobalUnlock(block);
    return block;
}

// The system owns the block once SetClipboardData took it; otherwise it is ours to free.
void placeOnClipboard(HWND owner, HGLOBAL block) {
    bool taken = false;
    if (openClipboard(owner)) {
        taken = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    }
    if (!taken) GlobalFree(block);
}

// Opens the clipboard for no window: the reading thread owns none.
std::string readClipboard() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !openClipboard(nullptr)) return {};
    std::string text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (auto* wide = static_cast<const wchar_t*>(data ? GlobalLock(data) : nullptr)) {
        std::size_t capacity = std::min(GlobalSize(data) / sizeof(wchar_t), MaxPasteUnits);
        text = cp437From(wide, wcsnlen(wide, capacity));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// One copy or paste on a thread of its own: the clipboard's owner may hold either (emptying the
// clipboard asks the old owner to let its data go; a late owner renders its text on request),
// and one that never answers would hold the caller. The application thread owns the job and
// frees it only once `done` is set; the clipboard's thread touches it no more after setting it.
struct ClipboardJob {
    HANDLE done;
    HWND owner = nullptr;      // a copy: the window that owns the clipboard after it
    HGLOBAL block = nullptr;   // a copy: the text to place, the system's or freed once placed
    std::string text;          // a paste: the text read
};

DWORD WINAPI runOnItsOwnThread(void* job) {
    auto* j = static_cast<ClipboardJob*>(job);
    if (j->block) {
        placeOnClipboard(j->owner, j->block);
        j->block = nullptr;
    } else {
        j->text = readClipboard();
    }
    SetEvent(j->done);
    return 0;
}

ClipboardJob* newJob() {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return done ? new ClipboardJob{done, nullptr, nullptr, {}} : nullptr;
}

void freeJob(ClipboardJob* job) {
    if (job->block) GlobalFree(job->block);
    CloseHandle(job->done);
    delete job;
}

// A job whose owner has not answered yet. While it waits, later copies and pastes give up at
// once and start no thread, so an owner that never answers costs one thread and one job in all.
ClipboardJob* lateJob = nullptr;

bool lateJobOver() {
    if (!lateJob) return true;
    if (WaitForSingleObject(lateJob->done, 0) != WAIT_OBJECT_0) return false;
    freeJob(lateJob);
    lateJob = nullptr;
    return true;
}

// Runs the job and waits for it at most waitMs. The job comes back when it ended in time; null
// when it could not start (it is freed) or is late (it goes on, kept as the late job).
ClipboardJob* runWithin(ClipboardJob* job, DWORD waitMs) {
    if (!lateJobOver()) {
        freeJob(job);
        return nullptr;
    }
    HANDLE thread = CreateThread(nullptr, 64 * 1024, runOnItsOwnThread, job,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        freeJob(job);
        return nullptr;
    }
    CloseHandle(thread);
    if (WaitForSingleObject(job->done, waitMs) != WAIT_OBJECT_0) {
        lateJob = job;
        return nullptr;
    }
    return job;
}

}  // namespace

void putClipboardText(const std::string& cp437) {
    ClipboardJob* job = newJob();
    if (!job) return;
    job->owner = currentWindow();
    job->block = clipboardBlock(unicodeFrom437(cp437));
    if (!job->block) return freeJob(job);
    int levels = releaseScreenCompletely();
    if (ClipboardJob* ended = runWithin(job, ClipboardWaitMs)) freeJob(ended);
    retakeScreen(levels);
}

std::string clipboardText437() {
    ClipboardJob* job = newJob();
    if (!job) return {};
    int levels = releaseScreenCompletely();
    std::string text;
    if (ClipboardJob* ended = runWithin(job, ClipboardWaitMs)) {
        text = std::move(ended->text);
        freeJob(ended);
    }
    retakeScreen(levels);
    return text;
}
