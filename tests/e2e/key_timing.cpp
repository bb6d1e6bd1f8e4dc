// Times real keys from X to the pixels they change, as X shows them: a native program of the
// measuring side (tests/e2e/measure builds it), not a Windows helper. Each key is a press and
// a release of "x" given to X as a keyboard would give it (the XTEST extension), to the window
// that has the focus; then one pixel of the screen is read back from X until it changes.
//
// Usage: key_timing MODE X Y FIRST COUNT [SCALE=1 [GAP_MS]]
//   note  X Y: the note's window corner; its page was blank with the caret at column 3 of row
//         2, and FIRST keys have been typed since. Each key types over the caret's cell, whose
//         top-left pixel turns from ink to paper. SCALE is the display scale it is shown at.
//   bare  X Y: the bare window's corner; every key turns its whole window to the other colour.
// Before each key it pauses GAP_MS, or else 70 to 119 ms. Prints "key MS" per key, or "key lost"
// when the pixel has not changed after 2 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "records/note_facts.h"
#include "records/note_records.h"

namespace {

constexpr int PageLineLength = LineLength;
constexpr double LimitMs = 2000;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

unsigned long pixelAt(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

struct Probe {
    int x, y;
};

// The note: the caret's cell before key i, as typing moves it through the page.
Probe noteProbe(int left, int top, int i, int scale) {
    int row = PageFirstRow + i / PageLineLength;
    int col = PageFirstCol + i % PageLineLength;
    if (row > PageLastRow) row = PageLastRow, col = PageFirstCol + PageLineLength - 1;
    return {left + (col - 1) * CellWidth * scale, top + (row - 1) * CellHeight * scale};
}

// The bare window: its centre.
Probe bareProbe(int left, int top, int, int) {
    return {left + WindowWidth / 2, top + WindowHeight / 2};
}

// One key: the milliseconds from its press to the probe's change, or -1.
double timeKey(Display* display, KeyCode key, Probe probe) {
    const unsigned long before = pixelAt(display, probe.x, probe.y);
    const double since = nowMs();
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
    while (nowMs() - since < LimitMs) {
        if (pixelAt(display, probe.x, probe.y) != before) return nowMs() - since;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) return 2;
    const bool note = std::strcmp(argv[1], "note") == 0;
    if (!note && std::strcmp(argv[1], "bare") != 0) return 2;
    const int left = std::atoi(argv[2]), top = std::atoi(argv[3]);
    const int first = std::atoi(argv[4]), count = std::atoi(argv[5]);
    const int scale = argc >= 7 ? std::max(std::atoi(argv[6]), 1) : 1;
    const int gapMs = argc == 8 ? std::atoi(argv[7]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return 1;
    const KeyCode key = XKeysymToKeycode(display, XK_x);
    for (int i = first; i < first + count; ++i) {
        // Pauses of 70 to 119 ms: the keys fall at every point of the note's poll pass.
        const int pauseMs = gapMs > 0 ? gapMs : 70 + (i * 37) % 50;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        const Probe probe = note ? noteProbe(left, top, i, scale) : bareProbe(left, top, i, scale);
        const double ms = timeKey(display, key, probe);
        if (ms < 0)
            std::printf("key lost\n");
        else
            std::printf("key %.3f\n", ms);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
