// The clipboard as code page 437 text, carried as Unicode text (CF_UNICODETEXT) so that other
// programs read real characters; Windows offers CF_TEXT from it by itself.
//
// Opening and filling the clipboard may make the system send a message to the window thread
// (to the previous owner), so the screen lock is never held across it.
#include <cstring>
#include <cwchar>
#include <string>

#include "display/win32/win32_window.h"
#include "display/window.h"

namespace {

constexpr UINT Cp437 = 437;
// Another program may hold the clipboard open for a moment.
constexpr int OpenTries = 5;
constexpr DWORD OpenRetryMs = 10;

bool openClipboard() {
    for (int i = 0; i < OpenTries; ++i) {
        if (OpenClipboard(currentWindow())) return true;
        Sleep(OpenRetryMs);
    }
    return false;
}

std::wstring unicodeFrom437(const std::string& text) {
    if (text.empty()) return {};
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(Cp437, 0, text.data(), size, nullptr, 0);
    std::wstring wide(length > 0 ? length : 0, L'\0');
    if (length > 0) MultiByteToWideChar(Cp437, 0, text.data(), size, wide.data(), length);
    return wide;
}

// Characters that code page 437 lacks become "?", never a look-alike.
std::string cp437From(const wchar_t* wide, std::size_t count) {
    if (count == 0) return {};
    int size = static_cast<int>(count);
    int length = WideCharToMultiByte(Cp437, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, "?",
                                     nullptr);
    std::string text(length > 0 ? length : 0, '\0');
    if (length > 0) {
        WideCharToMultiByte(Cp437, WC_NO_BEST_FIT_CHARS, wide, size, text.data(), length, "?",
                            nullptr);
    }
    return text;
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
    if (openClipboard()) {
        taken = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    }
    if (!taken) GlobalFree(block);
}

std::string readClipboard() {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !openClipboard()) return {};
    std::string text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (auto* wide = static_cast<const wchar_t*>(data ? GlobalLock(data) : nullptr)) {
        std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
        text = cp437From(wide, wcsnlen(wide, capacity));
        GlobalUnlock(data);
    }
    CloseClipboard();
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
    std::string text = readClipboard();
    retakeScreen(levels);
    return text;
}
