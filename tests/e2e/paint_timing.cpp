// Times how soon pixels reach the screen. It reads them back from the screen itself, which under
// Wine is the X server's picture, so each time ends where a person would see the change.
//
// Usage:
//   paint_timing start RUNS VINTU BARE APPDATA
//     Starts VINTU and BARE by turns, once each untimed, then RUNS times each, and prints
//     "vintu MS" or "bare MS" for each timed run: from the start of the process to the first
//     paper pixel in the rectangle where the window opens (the centre of the primary screen).
//     APPDATA is the note's data folder. Each program gets a close request after its run.
//   paint_timing print COUNT
//     Opens the note's window through the display layer, lets it settle, and prints one cell
//     COUNT times, each time in a new colour, with pauses of various length between; prints
//     "print MS" for each: from the print to the cell's colour on the screen ("print lost" when
//     it never shows). At a display scale above 1 the cell's pixel is read where the window
//     shows it enlarged.
//     First come "through-mask RRGGBB", what the screen shows of a cell in the mask colour (the
//     desktop behind the window when the screen is read where X shows it, the mask colour
//     itself when the read comes from the window's own pixels), and "read MS", the mean time
//     of one read of the cell's pixel.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/cell_screen.h"
#include "display/input.h"
#include "display/window.h"
#include "records/note_look.h"
#include "top_down_bitmap.h"

namespace {

constexpr int ProbeRow = 8;
constexpr int ProbeCol = 14;
constexpr double StartLimitMs = 20000;
constexpr double ShowLimitMs = 2000;
// The first prints after the window appears take up to 100 ms more while the system is still
// busy with the new window; the prints are timed once it has settled.
constexpr int SettleMs = 500;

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
    Colour first() const { return bits_[0] & 0xFFFFFF; }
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
template <typename Shown>
double msUntil(ScreenRect& rect, double since, double limitMs, Shown shown) {
    while (nowMs() - since < limitMs) {
        if (rect.read() && shown(rect)) return nowMs() - since;
    }
    return -1;
}

// The mean time of one read, which bounds how finely the times are told.
double msPerRead(ScreenRect& rect) {
    constexpr int reads = 100;
    double since = nowMs();
    for (int i = 0; i < reads; ++i) rect.read();
    return (nowMs() - since) / reads;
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

// One start of EXE: the milliseconds to its first paper pixel on the screen, or -1.
double timeStart(const std::string& exe, ScreenRect& rect) {
    Sleep(1);
    auto hasPaper = [](const ScreenRect& r) { return r.contains(PaperColour); };
    msUntil(rect, nowMs(), 5000, [&](const ScreenRect& r) { return !hasPaper(r); });
    std::string line = "\"" + exe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    double since = nowMs();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    double ms = msUntil(rect, since, StartLimitMs, hasPaper);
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
    timeStart(vintu, rect);
    timeStart(bare, rect);
    for (int i = 0; i < runs; ++i) {
        report("vintu", timeStart(vintu, rect));
        report("bare", timeStart(bare, rect));
    }
    return 0;
}

// ---- print

void printCell(Colour colour) {
    setColour(colour, colour);
    locate(ProbeRow, ProbeCol);
    printText(" ");
}

// The colour of print I: a new one each time, never the paper, the mask or the desktop.
Colour printColour(int i) {
    return 0x800000 | Colour(i & 0xFFFF);
}

void openPaperWindow() {
    openWindow(WindowWidth, WindowHeight, 32, 0, MaskShaped, 0);
    setTextGrid(ScreenCols, ScreenRows);
    setColour(TextColour, PaperColour);
    for (int row = 1; row <= ScreenRows; ++row) {
        locate(row, 1);
        printText(std::string(ScreenCols, ' '));
    }
}

int printRuns(int count) {
    openPaperWindow();
    int x = 0, y = 0;
    readWindowPos(x, y);
    // On a high-DPI screen the window shows each pixel as a block: the dot is where it lands.
    RECT shown{};
    GetWindowRect(FindWindowA("vintu", nullptr), &shown);
    int scale = (shown.right - shown.left) / WindowWidth;
    if (scale < 1) scale = 1;
    ScreenRect dot(x + ((ProbeCol - 1) * 8 + 4) * scale, y + ((ProbeRow - 1) * 16 + 8) * scale,
                   1, 1);
    auto shows = [](Colour colour) {
        return [colour](const ScreenRect& r) { return r.first() == colour; };
    };
    if (msUntil(dot, nowMs(), StartLimitMs, shows(PaperColour)) < 0) return 1;
    sleepMs(SettleMs);
    printCell(MaskColour);
    msUntil(dot, nowMs(), ShowLimitMs,
            [](const ScreenRect& r) { return r.first() != PaperColour; });
    std::printf("through-mask %06lx\n", static_cast<unsigned long>(dot.first()));
    // Filling the hole again reshapes the window, which no timed print should pay for.
    printCell(PaperColour);
    msUntil(dot, nowMs(), ShowLimitMs, shows(PaperColour));
    std::printf("read %.3f\n", msPerRead(dot));
    for (int i = 0; i < count; ++i) {
        sleepMs(2 + (i * 7) % 11);   // prints fall at every point of the refresh cycle
        Colour colour = printColour(i);
        double since = nowMs();
        printCell(colour);
        report("print", msUntil(dot, since, ShowLimitMs, shows(colour)));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "start") == 0) {
        SetEnvironmentVariableA("APPDATA", argv[5]);
        return startRuns(std::atoi(argv[2]), argv[3], argv[4]);
    }
    if (argc == 3 && std::strcmp(argv[1], "print") == 0) return printRuns(std::atoi(argv[2]));
    return 2;
}
