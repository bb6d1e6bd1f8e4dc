// A bare Win32 window of the note's shape, without the display layer: 224 x 256 pixels, no
// frame, colour-keyed on 0xFF00FF, centred on the primary screen, every pixel 0xDDDD88 (the
// paper). It is the yardstick for start-up time and the stand-in while the real window is
// missing. Usage: bare_window [flags [sleep|drag]]; flag 0x20 puts it in the topmost band. Esc or a
// close request ends it with exit code 0. Every other typed character turns the whole window
// from paper to ink or back at once, the least a window can do for a key (tests/e2e/measure
// times it against the note's). It waits for its messages in GetMessage, the idle cost of a
// window that does nothing; with "sleep" it looks at them between plain pauses of 3 and 5 ms
// instead, the idle cost of a loop of pauses. With "drag" the left button held on it drags it:
// each pointer move moves the window itself by the pointer's step, one SetWindowPos a move, the
// least a window that moves itself can do (tests/e2e/measure sets it beside the note's drag).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "records/note_facts.h"
#include "top_down_bitmap.h"

namespace {

constexpr WPARAM EscapeChar = 27;
constexpr COLORREF MaskKey = RGB(0xFF, 0x00, 0xFF);
constexpr int StayOnTopFlag = 0x20;
constexpr char ClassName[] = "vintu_bare_window";

bool inked = false;   // the last typed character turned the window to ink
bool drags = false;   // "drag": the left button held on the window moves it
POINT grabbed{};      // with the button down: where the pointer was at the last step

void copyColour(HDC dc) {
    constexpr int Pixels = WindowWidth * WindowHeight;
    static const std::vector<DWORD> paper(Pixels, PaperColour), ink(Pixels, TextColour);
    BITMAPINFO info = topDownBitmap(WindowWidth, WindowHeight);
    SetDIBitsToDevice(dc, 0, 0, WindowWidth, WindowHeight, 0, 0, 0, WindowHeight,
                      (inked ? ink : paper).data(), &info, DIB_RGB_COLORS);
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    copyColour(dc);
    EndPaint(window, &ps);
}

void turnColour(HWND window) {
    inked = !inked;
    if (HDC dc = GetDC(window)) {
        copyColour(dc);
        ReleaseDC(window, dc);
    }
}

// The pointer's step since the last move, from its place on the screen: the window's own moves
// change where the pointer is in the window, not on the screen.
void dragStep(HWND window) {
    POINT now;
    RECT at;
    if (!GetCursorPos(&now) || !GetWindowRect(window, &at)) return;
    const int dx = now.x - grabbed.x, dy = now.y - grabbed.y;
    grabbed = now;
    if (dx == 0 && dy == 0) return;
    SetWindowPos(window, nullptr, at.left + dx, at.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

LRESULT onDragMessage(HWND window, UINT message) {
    if (message == WM_LBUTTONDOWN) {
        SetCapture(window);
        GetCursorPos(&grabbed);
    } else if (message == WM_LBUTTONUP) {
        ReleaseCapture();
    } else if (GetCapture() == window) {
        dragStep(window);
    }
    return 0;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (!drags) return DefWindowProcA(window, message, wParam, lParam);
        return onDragMessage(window, message);
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case WM_CHAR:
        if (wParam != EscapeChar) turnColour(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND makeWindow(int flags) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = ClassName;
    RegisterClassA(&wc);
    int left = (GetSystemMetrics(SM_CXSCREEN) - WindowWidth) >> 1;
    int top = (GetSystemMetrics(SM_CYSCREEN) - WindowHeight) >> 1;
    DWORD exStyle = WS_EX_LAYERED | ((flags & StayOnTopFlag) ? WS_EX_TOPMOST : 0);
    HWND window = CreateWindowExA(exStyle, ClassName, "bare_window", WS_POPUP | WS_VISIBLE,
                                  left, top, WindowWidth, WindowHeight, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    if (!window) return nullptr;
    SetLayeredWindowAttributes(window, MaskKey, 0, LWA_COLORKEY);
    SetForegroundWindow(window);
    return window;
}

// The messages waiting now; false once the window has ended.
bool handleWaiting() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return false;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int flags = argc > 1 ? std::atoi(argv[1]) : 0x10;
    const bool pauses = argc > 2 && std::strcmp(argv[2], "sleep") == 0;
    drags = argc > 2 && std::strcmp(argv[2], "drag") == 0;
    if (!makeWindow(flags)) return 1;
    if (pauses) {
        while (handleWaiting()) {
            Sleep(3);
            Sleep(5);
        }
        return 0;
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
