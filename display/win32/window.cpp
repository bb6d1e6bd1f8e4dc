// The window: opening, the window thread with its refresh cycle, closing, position and moves.
//
// openWindow runs on the application thread and blocks until the window thread has made the
// window or given up. From then on the window thread loops over refresh cycles: with the screen
// lock held it copies the band of changed pixel rows, handles the waiting messages (a bounded
// batch, the user's input first) and refreshes the held keys; then it sleeps until the
// application pauses after drawing, a message arrives or the window closes. Only while messages
// are left, Esc, Shift or Ctrl is down, or rows are left to show, does it look again soon, so
// that the rest of a flood is taken and such a key let go without a message of its own still
// reads as up. A wake-up after drawing copies at once: the application wakes it only
// when its batch of drawing is done (display/platform.h).
#include <process.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/display_state.h"
#include "display/input_messages.h"
#include "display/platform.h"
#include "display/win32/access.h"
#include "display/win32/win32_input.h"
#include "display/win32/win32_window.h"
#include "display/window.h"
#include "display/window_rules.h"
#include "records/utf8.h"

namespace {

constexpr wchar_t ClassName[] = L"vintu";
constexpr DWORD LookAgainMs = 10;
constexpr COLORREF MaskKey = RGB((MaskColour >> 16) & 0xFF, (MaskColour >> 8) & 0xFF, MaskColour & 0xFF);
constexpr std::uint32_t ShownBits = 0x00FFFFFF;   // the colour key compares these bits only

struct WindowLayer {
    std::string title;        // worked out at the first open, kept for later ones
    int icon = 0;             // the program's icon resource; 0 for the system's icon
    bool closesAtExit = false;
};

WindowLayer& layer() {
    static WindowLayer state;
    return state;
}

// The program's whole path, however long: the buffer grows until the path fits.
std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) return path.substr(0, n);
        if (path.size() >= 0x10000) return {};   // no path of the system is this long
        path.resize(path.size() * 2);
    }
}

// The program file's name without its directory and without everything from its last ".",
// in UTF-8.
std::string programTitle() {
    std::wstring name = programPath();
    std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return utf8FromUtf16(std::u16string(name.begin(), name.end()));
}

void makeFreshScreen(int width, int height) {
    auto& screen = displayState().screen;
    screen.emplace(width, height);
    screen->beep = soundBeep;
}

// The input state of a new window, before its thread starts.
void startInputAfresh() {
    ScreenLockGuard lock;
    startWindowInput();
}

void registerWindowClass() {
    WNDCLASSW wc{};   // a Unicode window: typed characters come as UTF-16, not in the code page
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    int icon = layer().icon;
    if (icon != 0) wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(icon));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));   // IDI_APPLICATION
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));   // IDC_ARROW
    wc.lpszClassName = ClassName;
    RegisterClassW(&wc);
}

void prepareTransfer(WindowInstance& w) {
    BITMAPINFOHEADER& h = w.bitmap.bmiHeader;
    h.biSize = sizeof h;
    h.biWidth = w.width;
    h.biHeight = -w.height;   // negative: top row first
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    w.shown.assign(static_cast<std::size_t>(w.width) * w.height, 0);
}

std::unique_ptr<WindowInstance> newInstance(int width, int height, int flags) {
    auto w = std::make_unique<WindowInstance>();
    w->width = width;
    w->height = height;
    w->flags = flags;
    w->title = layer().title.c_str();
    prepareTransfer(*w);
    return w;
}

// Starts the window thread and waits until it has made the window (true) or ended (false).
bool startWindowThread(WindowInstance& w) {
    w.created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    w.closing = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!w.created || !w.closing) return false;
    releaseScreenCompletely();   // the window thread takes it to make the window
    std::uintptr_t thread = _beginthreadex(nullptr, 0, windowThreadMain, &w, 0, nullptr);
    if (!thread) return false;
    w.thread = reinterpret_cast<HANDLE>(thread);
    HANDLE either[] = {w.created, w.thread};
    return WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void closeHandle(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

// Everything of a window whose thread has ended.
void freeWindow(WindowInstance& w) {
    if (w.thread) WaitForSingleObject(w.thread, INFINITE);
    closeHandle(w.thread);
    closeHandle(w.created);
    closeHandle(w.closing);
    UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
}

void closeWindow() {
    auto& open = openInstance();
    if (!open) return;
    WindowInstance& w = *open;
    w.running = false;
    SetEvent(w.closing);
    releaseScreenCompletely();
    wakeWindowThread();
    freeWindow(w);
    open.reset();
    displayState().screen.reset();
}

// Statics used at exit must exist before the exit hook, so that they are destroyed after it.
void closeAtProcessEnd() {
    WindowLayer& l = layer();
    if (l.closesAtExit) return;
    displayState();
    openInstance();
    l.closesAtExit = true;
    std::atexit(closeWindow);
}

// ---- The window thread

DWORD styleFor(int flags) {
    if (flags & Frameless) return WS_POPUP;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    return (flags & NoFullScreenSwitch) ? style : style | WS_MAXIMIZEBOX;
}

HWND createWindow(WindowInstance& w) {
    DWORD style = styleFor(w.flags);
    // Topmost from the first moment it is seen, not a few milliseconds later.
    DWORD exStyle = ((w.flags & MaskShaped) ? WS_EX_LAYERED : 0) |
                    ((w.flags & StayOnTop) ? WS_EX_TOPMOST : 0);
    // Found here rather than on the application thread: asking for the pointer is what first
    // ties a thread to the display, which is slow, and only this thread needs the display.
    w.monitor = monitorUnderPointer();
    takeScale(w, fittingScale(monitorDpi(w.monitor), w.width, w.height, monitorRect(w.monitor)));
    SIZE outer = outerSize(w, w.scale);
    ScreenPoint at = centredOn(monitorRect(w.monitor), outer.cx, outer.cy);
    const std::u16string title = utf16FromUtf8(w.title);
    return CreateWindowExW(exStyle, ClassName, reinterpret_cast<const wchar_t*>(title.c_str()),
                           style | WS_VISIBLE, at.x, at.y, outer.cx, outer.cy, nullptr, nullptr,
                           GetModuleHandleW(nullptr), &w);
}

// Screen lock held. False when the window cannot be had.
bool makeWindow(WindowInstance& w) {
    bool shaped = (w.flags & MaskShaped) != 0;
    readHighContrast(w);
    HWND window = createWindow(w);
    if (!window) return false;
    w.window = window;
    if (w.flags & StayOnTop) {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    SetForegroundWindow(window);
    if (shaped) setColourKey(window, MaskKey);
    markNoteWindow(window);
    notePlace(w);
    return true;
}

// The application thread's latest move, if one is pending: one SetWindowPos, however many moves
// were asked for since the last cycle. The window thread moves its own window, so no message
// carries the move to it.
void carryOutMove(WindowInstance& w) {
    if (!w.movePending.exchange(false)) return;
    const POINT to = unpackPoint(w.moveTo.load());
    SetWindowPos(w.window, nullptr, to.x, to.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

// Takes a device context only when there is something to copy.
void showChangedRows(WindowInstance& w) {
    auto& screen = displayState().screen;
    if (!screen || !screen->hasChangedRows()) return;
    HDC dc = GetDC(w.window);
    if (!dc) return;
    int first = 0, last = 0;
    if (screen->takeChangedBand(first, last)) copyRows(w, dc, first, last);
    ReleaseDC(w.window, dc);
    accessAfterTransfer(w);
}

// The held keys are read afresh after the messages only when they may have changed: a key
// message came, a key is held, or the window's activation changed.
bool activeAtLastRead = false;

bool heldKeysMayHaveChanged(bool keyMessages) {
    const InputState& in = displayState().input;
    const bool keyHeld = std::any_of(in.held.begin(), in.held.end(), [](auto d) { return d; });
    return keyMessages || keyHeld || in.active != activeAtLastRead;
}

// The keys the poll loop reads as held rather than typed, by scan code: Esc at a pass's end,
// Shift and Ctrl when a key arrives. A key let go without a message of its own must read as up.
constexpr int KeysReadAsHeld[] = {EscScanCode, CtrlScanCode, LeftShiftScanCode,
                                  RightShiftScanCode};

// A cycle that left messages waiting looks again this soon, when the application thread has had
// the screen lock for a moment.
constexpr DWORD NextBatchMs = 1;

// How long the thread may sleep after a cycle: until it is woken, or until the next look while
// messages are left, its own messages have left rows to show (an activation redraws the window)
// or a key that the loop reads as held is down; any other key held down costs no look. Screen
// lock held.
DWORD nextWaitMs(bool messagesLeft) {
    const DisplayState& d = displayState();
    if (messagesLeft) return NextBatchMs;
    if (d.screen && d.screen->hasChangedRows()) return LookAgainMs;
    const auto& held = d.input.held;
    const bool keyDown = std::any_of(std::begin(KeysReadAsHeld), std::end(KeysReadAsHeld),
                                     [&](int scanCode) { return held[scanCode] != 0; });
    return d.input.active && keyDown ? LookAgainMs : INFINITE;
}

// The held keys are read after the messages, so a key pressed in this cycle counts at once
// and the wait that follows knows whether one is down.
void refreshCycle(WindowInstance& w) {
    acceptWakes();
    lockScreen();
    carryOutMove(w);
    showChangedRows(w);
    const MessageBatch batch = handleWaitingMessages();
    if (displayState().input.active && heldKeysMayHaveChanged(batch.keyMessages))
        refreshHeldKeys();
    activeAtLastRead = displayState().input.active;
    const DWORD waitMs = nextWaitMs(batch.messagesLeft);
    unlockScreen();
    cycleDone();
    waitForWake(waitMs);
}

}  // namespace

unsigned __stdcall windowThreadMain(void* instance) {
    WindowInstance& w = *static_cast<WindowInstance*>(instance);
    becomeWindowThread();
    lockScreen();
    bool made = makeWindow(w);
    unlockScreen();
    if (!made) return 1;
    SetEvent(w.created);
    while (w.running) refreshCycle(w);
    lockScreen();
    unmarkNoteWindow(w.window);
    accessWindowGone(w);
    DestroyWindow(w.window);
    unlockScreen();
    return 0;
}

void copyRows(WindowInstance& w, HDC dc, int first, int last) {
    const auto& screen = displayState().screen;
    if (!screen || screen->width() != w.width || screen->height() != w.height) return;
    if (first < 0) first = 0;
    if (last >= w.height) last = w.height - 1;
    if (first > last) return;
    int rows = last - first + 1;
    std::size_t offset = static_cast<std::size_t>(first) * w.width;
    std::size_t count = static_cast<std::size_t>(rows) * w.width;
    const std::uint32_t* from = screen->pixels() + offset;
    std::uint32_t* to = w.shown.data() + offset;
    if (!contrastTransfer(w, first, last, to))
        for (std::size_t i = 0; i < count; ++i) to[i] = from[i] & ShownBits;
    // Above scale 1 the band goes enlarged, every pixel as a block of scale x scale.
    const int s = w.scale;
    const std::uint32_t* band = to;
    if (s > 1) {
        enlargePixels(to, w.width, rows, s, w.enlarged.data());
        band = w.enlarged.data();
    }
    w.bitmap.bmiHeader.biWidth = w.width * s;
    w.bitmap.bmiHeader.biHeight = -rows * s;
    SetDIBitsToDevice(dc, 0, first * s, w.width * s, rows * s, 0, 0, 0, rows * s, band,
                      &w.bitmap, DIB_RGB_COLORS);
}

void copyWholeImage(WindowInstance& w, HDC dc) { copyRows(w, dc, 0, w.height - 1); }

void takeScale(WindowInstance& w, int scale) {
    w.scale = scale;
    std::size_t pixels = static_cast<std::size_t>(w.width) * w.height;
    w.enlarged.assign(scale > 1 ? pixels * scale * scale : 0, 0);
}

SIZE outerSize(const WindowInstance& w, int scale) {
    ScaledSize client = scaledSize(w.width, w.height, scale);
    RECT outer{0, 0, client.width, client.height};
    AdjustWindowRect(&outer, styleFor(w.flags), FALSE);
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

int openWindow(int width, int height, int depth, int flags) {
    if (!validWindowRequest(width, height, depth)) return 1;
    closeAtProcessEnd();
    closeWindow();
    flags = effectiveFlags(flags);
    makeFreshScreen(width, height);
    WindowLayer& l = layer();
    if (l.title.empty()) l.title = programTitle();
    becomeDpiAware();
    auto w = newInstance(width, height, flags);
    startInputAfresh();
    registerWindowClass();
    if (!startWindowThread(*w)) {
        freeWindow(*w);
        displayState().screen.reset();
        return 1;
    }
    openInstance() = std::move(w);
    return 0;
}

void useWindowIcon(int resource) { layer().icon = resource; }

void notePlace(WindowInstance& w) {
    RECT outer, client;
    if (!GetWindowRect(w.window, &outer) || !GetClientRect(w.window, &client)) return;
    MapWindowPoints(w.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    w.clientOnScreen = client;
    w.place.store(packPoint(outer.left, outer.top));
    w.placeKnown.store(true);
}

// Where the window thread last heard the window is: a move asked for a moment ago may not show
// yet, as with any asynchronous move.
void readWindowPos(int& x, int& y) {
    x = y = 0;
    const auto& open = openInstance();
    if (!open || !open->window) return;
    POINT at;
    RECT r;
    if (open->placeKnown.load()) {
        at = unpackPoint(open->place.load());
    } else if (GetWindowRect(open->window, &r)) {
        at = POINT{r.left, r.top};
    } else {
        return;
    }
    x = static_cast<std::int16_t>(at.x);
    y = static_cast<std::int16_t>(at.y);
}

// Hands the move to the window thread, which carries it out in its next cycle.
void moveWindowTo(int x, int y) {
    const auto& open = openInstance();
    if (!open || !open->window) return;
    open->moveTo.store(packPoint(x, y));
    open->movePending.store(true);
    wakeWindowThread();
}
