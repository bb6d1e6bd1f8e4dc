// A clipboard owner that renders its text late, as some programs do: it offers CF_UNICODETEXT
// without data (SetClipboardData with a null handle) and is asked for it with WM_RENDERFORMAT
// only when a program reads the clipboard.
// Usage:
//   late_owner never     never answers: the thread that owns the clipboard stops taking messages
//   late_owner MS TEXT   answers MS milliseconds after it is asked, with TEXT (ASCII)
// Prints "ready" once the clipboard is its own; ends by itself after ten minutes at most.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD MostMs = 10 * 60 * 1000;
int answerAfterMs = 0;
std::wstring answer;

void deliver() {
    std::size_t bytes = (answer.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), answer.c_str(), bytes);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
}

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RENDERFORMAT && wParam == CF_UNICODETEXT) {
        Sleep(answerAfterMs);
        deliver();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND ownerWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"vintu_e2e_late_owner";
    RegisterClassW(&wc);
    return CreateWindowW(wc.lpszClassName, L"late owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         wc.hInstance, nullptr);
}

bool offerLate(HWND window) {
    if (!OpenClipboard(window)) return false;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool never = argc > 1 && std::strcmp(argv[1], "never") == 0;
    if (!never && argc > 2) {
        answerAfterMs = std::atoi(argv[1]);
        for (const char* c = argv[2]; *c; ++c) answer += static_cast<wchar_t>(*c);
    }
    HWND window = ownerWindow();
    if (!window || !offerLate(window)) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    if (never) {
        Sleep(MostMs);
        return 0;
    }
    SetTimer(window, 1, MostMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER) DispatchMessageW(&msg);
    return 0;
}
