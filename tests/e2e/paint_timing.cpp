// Times how soon a program's start reaches the screen. It reads the pixels back from the screen
// itself, which under Wine is the X server's picture, so each time ends where a person would see
// the window.
//
// Usage:
//   paint_timing start RUNS VINTU BARE APPDATA
//     Starts VINTU and BARE by turns, once each untimed, then RUNS times each, and prints
//     "vintu MS" or "bare MS" for each timed run (or "vintu lost", "bare lost"): from the start
//     of the process to its first pixel of ink (the note's page text, its caret included) or of
//     paper (the bare window's first paint) in the rectangle where the window opens (the centre
//     of the primary screen). APPDATA is the note's data folder. Each program gets a close
//     request after its run.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/note_facts.h"
#include "top_down_bitmap.h"

namespace {

using Colour = std::uint32_t;
constexpr double StartLimitMs = 20000;

double nowMs() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// A rectangle of the screen, copied on each read into memory of 0x00RRGGBB pixels.
class ScreenRect {
public:
    ScreenRect(int x, int y, int width, int height)
        : x_(x), y_(y), width_(width), height_(height) {
        screen_ = GetDC(nullptr);
        memory_ = CreateCompatibleDC(screen_);
        BITMAPINFO info = topDownBitmap(width, height);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<const DWORD*>(bits);
        old_ = SelectObject(memory_, bitmap_);
    }
    ~ScreenRect() {
        SelectObject(memory_, old_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }
    ScreenRect(const ScreenRect&) = delete;
    ScreenRect& operator=(const ScreenRect&) = delete;

    bool read() {
        return bits_ && BitBlt(memory_, 0, 0, width_, height_, screen_, x_, y_, SRCCOPY);
    }
    bool contains(Colour colour) const {
        for (int i = 0; i < width_ * height_; ++i)
            if ((bits_[i] & 0xFFFFFF) == colour) return true;
        return false;
    }

private:
    int x_, y_, width_, height_;
    HDC screen_, memory_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    const DWORD* bits_ = nullptr;
};

// Reads the rectangle until `shown` holds; the milliseconds since `since`, or -1 past the limit.
// The reads run in a tight loop: this process only reads, the timed program runs beside it.
template <typename Shown>
double msUntil(ScreenRect& rect, double since, double limitMs, Shown shown) {
    while (nowMs() - since < limitMs) {
        if (rect.read() && shown(rect)) return nowMs() - since;
    }
    return -1;
}

// ---- start

BOOL CALLBACK askToClose(HWND window, LPARAM processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId)) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

void endProgram(PROCESS_INFORMATION& process) {
    EnumWindows(askToClose, static_cast<LPARAM>(process.dwProcessId));
    if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// One start of EXE: the milliseconds to its first pixel of `colour` on the screen, or -1. The
// rectangle is first waited for to show neither paper nor ink: the last program has gone.
double timeStart(const std::string& exe, ScreenRect& rect, Colour colour) {
    Sleep(1);
    auto gone = [](const ScreenRect& r) {
        return !r.contains(PaperColour) && !r.contains(TextColour);
    };
    msUntil(rect, nowMs(), 5000, gone);
    auto shows = [colour](const ScreenRect& r) { return r.contains(colour); };
    std::string line = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    double since = nowMs();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    double ms = msUntil(rect, since, StartLimitMs, shows);
    endProgram(process);
    return ms;
}

void report(const char* name, double ms) {
    if (ms < 0)
        std::printf("%s lost\n", name);
    else
        std::printf("%s %.3f\n", name, ms);
    std::fflush(stdout);
}

int startRuns(int runs, const std::string& vintu, const std::string& bare) {
    int left = (GetSystemMetrics(SM_CXSCREEN) - WindowWidth) >> 1;
    int top = (GetSystemMetrics(SM_CYSCREEN) - WindowHeight) >> 1;
    ScreenRect rect(left, top, WindowWidth, WindowHeight);
    timeStart(vintu, rect, TextColour);
    timeStart(bare, rect, PaperColour);
    for (int i = 0; i < runs; ++i) {
        report("vintu", timeStart(vintu, rect, TextColour));
        report("bare", timeStart(bare, rect, PaperColour));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "start") == 0) {
        SetEnvironmentVariableA("APPDATA", argv[5]);
        return startRuns(std::atoi(argv[2]), argv[3], argv[4]);
    }
    return 2;
}
