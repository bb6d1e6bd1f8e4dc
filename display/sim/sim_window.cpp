// The stand-in's window, clock and services.
#include <cstdio>

#include "display/cp437.h"
#include "display/display_state.h"
#include "display/input_messages.h"
#include "display/platform.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "display/window_rules.h"
#include "os/stand_in_clock.h"
#include "records/utf8.h"

namespace {

struct SimState {
    long long clock = 0;                  // milliseconds of pauses so far
    std::function<void(int)> pauseHook;   // the test's input at every pause; may be empty
    bool keyDown[256] = {};               // the system's key state, by virtual key
    bool open = false;                    // a window is open
    int flags = 0;                        // the open window's effective flags
    int opens = 0;                        // openWindow calls that made a window
    int x = 0, y = 0;                     // the window's top-left corner, desktop pixels
    int scale = 1;                        // screen pixels per note pixel of the open window
    std::vector<sim::Rect> monitors{{0, 0, StandInScreenWidth, StandInScreenHeight}};   // never empty
    std::vector<int> dpis{BaseDpi};       // one for each monitor
    int pointerX = 512, pointerY = 384;   // desktop pixels
    std::string clipboard;                // UTF-8, as other programs see it
    bool otherInstance = false;           // another process holds the data file
    bool lockHeldElsewhere = false;       // the file's lock is held where no window answers
    bool raised = false;                  // claimNoteFile brought that process to the front
    int beeps = 0;                        // control codes 7 sounded
    std::vector<long long> flushes;       // the clock at every flushToDisk
    bool waiting = false;                 // the pause hook runs for a wait for input
};

SimState& simState() {
    static SimState state;
    return state;
}

// How far a point lies from a monitor, squared; 0 on it.
long long distanceSquared(const sim::Rect& m, int x, int y) {
    const long long dx = x < m.left ? m.left - x : x >= m.right ? x - (m.right - 1) : 0;
    const long long dy = y < m.top ? m.top - y : y >= m.bottom ? y - (m.bottom - 1) : 0;
    return dx * dx + dy * dy;
}

// The monitor that holds a point, as its place in the list; off every monitor, the nearest one
// (the first on a tie).
std::size_t nearestMonitor(int x, int y) {
    SimState& s = simState();
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < s.monitors.size(); ++i) {
        if (distanceSquared(s.monitors[i], x, y) < distanceSquared(s.monitors[nearest], x, y))
            nearest = i;
    }
    return nearest;
}

std::size_t monitorUnderPointer() { return nearestMonitor(simState().pointerX, simState().pointerY); }

void countBeep() { ++simState().beeps; }

// The program's clock is the stand-in's virtual one from the start, and every flush to the disk
// is noted at its time.
[[maybe_unused]] const bool standInClockUsed = [] {
    useStandInClock({.now = [] { return simState().clock; },
                     .flushed = [] { simState().flushes.push_back(simState().clock); }});
    return true;
}();

}  // namespace

namespace sim {

void reset() {
    simState() = SimState{};
    displayState() = DisplayState{};
    resetDevices();
}

long long nowMs() { return simState().clock; }
const std::vector<long long>& flushTimes() { return simState().flushes; }
void onPause(std::function<void(int ms)> hook) { simState().pauseHook = std::move(hook); }
void holdVirtualKey(int virtualKey, bool down) { simState().keyDown[virtualKey & 0xFF] = down; }

bool windowOpen() { return simState().open; }
int windowFlags() { return simState().flags; }
int openCount() { return simState().opens; }
void windowPos(int& x, int& y) {
    x = simState().x;
    y = simState().y;
}
void setMonitors(const std::vector<Rect>& monitors) {
    if (monitors.empty()) return;
    simState().monitors = monitors;
    simState().dpis.assign(monitors.size(), BaseDpi);
}
void setMonitorDpi(int monitor, int dpi) {
    auto& dpis = simState().dpis;
    if (monitor >= 0 && static_cast<std::size_t>(monitor) < dpis.size()) dpis[monitor] = dpi;
}
int windowScale() { return simState().open ? simState().scale : 1; }
void windowSize(int& width, int& height) {
    const CellScreen* s = screen();
    ScaledSize size = s ? scaledSize(s->width(), s->height(), simState().scale) : ScaledSize{0, 0};
    width = size.width;
    height = size.height;
}
// As the real window: a DPI it does not take changes nothing, and the scale fits the monitor
// that the suggested place lies on.
void changeDpi(int dpi, const Rect& suggested) {
    SimState& s = simState();
    if (!s.open || !acceptedDpi(dpi)) return;
    const CellScreen& screen = *displayState().screen;
    const Rect& monitor = s.monitors[nearestMonitor(suggested.left, suggested.top)];
    s.scale = fittingScale(dpi, screen.width(), screen.height(), monitor);
    s.x = suggested.left;
    s.y = suggested.top;
    displayState().screen->markAllChanged();   // the real window shows it all again
}
void setPointer(int x, int y) {
    simState().pointerX = x;
    simState().pointerY = y;
}
void pointerPos(int& x, int& y) {
    x = simState().pointerX;
    y = simState().pointerY;
}

const CellScreen* screen() {
    auto& screen = displayState().screen;
    return screen ? &*screen : nullptr;
}

bool writePpm(const std::string& path) {
    const CellScreen* s = screen();
    if (!s) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", s->width(), s->height());
    const std::uint32_t* p = s->pixels();
    for (int i = 0; i < s->width() * s->height(); ++i) {
        unsigned char rgb[3] = {static_cast<unsigned char>(p[i] >> 16),
                                static_cast<unsigned char>(p[i] >> 8),
                                static_cast<unsigned char>(p[i])};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

void setClipboardUtf8(const std::string& text) { simState().clipboard = text; }
std::string clipboardUtf8() { return simState().clipboard; }
void setOtherInstanceRunning(bool running) { simState().otherInstance = running; }
bool otherInstanceRaised() { return simState().raised; }
void setLockHeldWithoutNote(bool held) { simState().lockHeldElsewhere = held; }
void endSession() { sessionEnds(); }
int beepCount() { return simState().beeps; }

}  // namespace sim

// ---- display/window.h

int openWindow(int width, int height, int depth, int flags) {
    if (!validWindowRequest(width, height, depth)) return 1;   // the open window stays
    SimState& s = simState();
    DisplayState& d = displayState();
    s.open = false;
    d.screen.reset();
    d.screen.emplace(width, height);
    d.screen->beep = soundBeep;
    startWindowInput();
    std::size_t monitor = monitorUnderPointer();
    s.scale = fittingScale(s.dpis[monitor], width, height, s.monitors[monitor]);
    ScaledSize size = scaledSize(width, height, s.scale);
    ScreenPoint at = centredOn(s.monitors[monitor], size.width, size.height);
    s.x = at.x;
    s.y = at.y;
    s.flags = effectiveFlags(flags);
    s.open = true;
    ++s.opens;
    return 0;
}

void useWindowIcon(int) {}   // the stand-in shows no icon

void readWindowPos(int& x, int& y) {
    SimState& s = simState();
    x = s.open ? static_cast<std::int16_t>(s.x) : 0;
    y = s.open ? static_cast<std::int16_t>(s.y) : 0;
}

void moveWindowTo(int x, int y) {
    SimState& s = simState();
    if (!s.open) return;
    s.x = x;
    s.y = y;
}

// The size is the note's; the window covers it enlarged by its scale.
bool anyMonitorShows(int x, int y, int width, int height) {
    ScreenRect window = windowRect(x, y, width, height, sim::windowScale());
    for (const sim::Rect& m : simState().monitors) {
        if (showsEnoughOf(m, window)) return true;
    }
    return false;
}

short keyState(int virtualKey) {
    return simState().keyDown[virtualKey & 0xFF] ? static_cast<short>(KeyDownBit) : 0;
}

// The clipboard goes through the real window's conversions of its Unicode text; the
// system's text ends at its terminator, so a copy ends at its first code 0.
void putClipboardText(const std::string& cp437) {
    simState().clipboard = utf8FromUtf16(clipboardFromCp437(cp437));
}
std::string clipboardText437() {
    return cp437FromClipboard(utf16FromUtf8(simState().clipboard));
}

bool sim::waitingForInput() { return simState().waiting; }

bool claimNoteFile(const std::string&) {
    SimState& s = simState();
    if (s.otherInstance) s.raised = true;
    return !s.otherInstance;
}

bool noteClaimHeld() { return !simState().lockHeldElsewhere; }

// ---- display/platform.h

// One thread only: nothing to exclude.
void lockScreen() {}
void unlockScreen() {}
void lockEvents() {}
void unlockEvents() {}

void pauseMs(int ms) {
    SimState& s = simState();
    if (s.pauseHook) s.pauseHook(ms);
    if (ms > 0) s.clock += ms;
}

// Input comes only from the hook, so the wait ends when the hook returns.
void waitForInputStored(int ms, bool /*inputWaiting*/) {
    SimState& s = simState();
    s.waiting = true;
    if (s.pauseHook) s.pauseHook(ms < 0 ? sim::UntilInput : ms);
    s.waiting = false;
    s.clock += ms < 0 ? sim::UntilInputMs : ms;
}

void showDrawnRows() {}   // the stand-in's surface is read from the screen itself

void inputStored() {}   // one thread: nobody waits

void soundBeep() { countBeep(); }
