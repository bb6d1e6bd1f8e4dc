// The clipboard as code page 437 text, carried as Unicode text (CF_UNICODETEXT) so that other
// programs read real characters; Windows offers CF_TEXT from it by itself. The conversions are
// the portable ones of display/cp437.h: the bytes 1 to 31 and 127 travel as their pictures.
//
// Opening and filling the clipboard may make the system send a message to the window thread
// (to the previous owner), so the screen lock is never held across it. A paste reads on a
// thread of its own and waits for it a bounded time: an owner that renders its text late is
// sent WM_RENDERFORMAT by the reading thread's call, and one that never answers would hold it.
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
// How long a paste waits for the clipboard's owner to deliver its text.
constexpr DWORD PasteWaitMs = 1000;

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
void placeOnClipboard(HGLOBAL block) {
    bool taken = false;
    if (openClipboard(currentWindow())) {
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

// One read on a thread of its own. The application thread owns the job and frees it only once
// `done` is set; the reading thread touches the job no more after setting it.
struct ClipboardRead {
    HANDLE done;
    std::string text;
};

DWORD WINAPI readOnItsOwnThread(void* job) {
    auto* read = static_cast<ClipboardRead*>(job);
    read->text = readClipboard();
    SetEvent(read->done);
    return 0;
}

void freeRead(ClipboardRead* read) {
    CloseHandle(read->done);
    delete read;
}

// A read whose owner has not answered yet. While it waits, later pastes are empty at once and
// start no thread, so an owner that never answers costs one thread and one job in all.
ClipboardRead* lateRead = nullptr;

bool lateReadOver() {
    if (!lateRead) return true;
    if (WaitForSingleObject(lateRead->done, 0) != WAIT_OBJECT_0) return false;
    freeRead(lateRead);
    lateRead = nullptr;
    return true;
}

std::string readWithin(DWORD waitMs) {
    if (!lateReadOver()) return {};
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done) return {};
    auto* read = new ClipboardRead{done, {}};
    HANDLE thread = CreateThread(nullptr, 64 * 1024, readOnItsOwnThread, read,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        freeRead(read);
        return {};
    }
    CloseHandle(thread);
    if (WaitForSingleObject(done, waitMs) != WAIT_OBJECT_0) {
        lateRead = read;
        return {};
    }
    std::string text = std::move(read->text);
    freeRead(read);
    return text;
}

}  // namespace

void putClipboardText(const std::string& cp437) {
    HGLOBAL block = clipboardBlock(unicodeFrom437(cp437));
    if (!block) return;
    int levels = releaseScreenCompletely();
    placeOnClipboard(block);
    retakeScreen(levels);
}

std::string clipboardText437() {
    int levels = releaseScreenCompletely();
    std::string text = readWithin(PasteWaitMs);
    retakeScreen(levels);
    return text;
}
