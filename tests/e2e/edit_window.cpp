// A plain Win32 EDIT control filling a window of the note's size: the yardstick of what typing
// into it, moving it and resting the pointer over it cost when the system does all the work
// (tests/e2e/measure). A 224 x 256 pop-up window without a frame, titled edit_window, at the
// place given or centred on the primary screen, the EDIT control its one child with the focus;
// it waits for its messages in GetMessage. Usage: edit_window [X Y]. Esc or a close request
// ends it with exit code 0.
#include <windows.h>

#include <cstdlib>

#include "records/note_facts.h"

namespace {

constexpr char ClassName[] = "vintu_edit_window";
WNDPROC editProc = nullptr;

// The control's own handling, but Esc ends the program, as Esc ends the note.
LRESULT CALLBACK editHook(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        DestroyWindow(GetParent(edit));
        return 0;
    }
    return CallWindowProcA(editProc, edit, message, wParam, lParam);
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        if (HWND edit = GetWindow(window, GW_CHILD)) SetFocus(edit);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    int x = (GetSystemMetrics(SM_CXSCREEN) - WindowWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - WindowHeight) / 2;
    if (__argc >= 3) {
        x = std::atoi(__argv[1]);
        y = std::atoi(__argv[2]);
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = frameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = ClassName;
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, ClassName, "edit_window", WS_POPUP | WS_VISIBLE, x, y,
                                  WindowWidth, WindowHeight, nullptr, nullptr, instance, nullptr);
    HWND edit = window ? CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0,
                                         0, WindowWidth, WindowHeight, window, nullptr, instance,
                                         nullptr)
                       : nullptr;
    if (!edit) return 1;
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editHook)));
    SetForegroundWindow(window);
    SetFocus(edit);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
