// Opens the note's window and writes, one line each, every key string and window event it
// polls and every change of the held Esc, the Shift and Ctrl key state and the mouse state,
// so that a test can drive the window with real keys and read what reached the application.
//
// Usage: input_probe OUT.txt   (runs until it is ended, at most two minutes)
// Lines, flushed one by one:
//   ready                      the window is open
//   key B1 [B2]                a key string, its bytes in decimal
//   event TYPE W1 W2 W3 W4     a window event
//   held E                     isKeyHeld(1): 1 or 0
//   shift SERVED OWN           keyState(16) and this thread's own GetKeyState(16): 1 or 0
//   ctrl SERVED OWN            the same for 17
//   mouse R X Y WHEEL BUTTONS CLIP   readMouse
#include <windows.h>

#include <cstdio>
#include <string>

#include "display/input.h"
#include "display/window.h"

namespace {

constexpr int RunMs = 120000;
constexpr int PassMs = 5;

std::FILE* out = nullptr;

void line(const std::string& text) {
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
}

// Writes `text` when it differs from what was written last for the same watch.
void whenChanged(std::string& last, const std::string& text) {
    if (text == last) return;
    last = text;
    line(text);
}

std::string format(const char* pattern, int a, int b = 0, int c = 0, int d = 0, int e = 0,
                   int f = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c, d, e, f);
    return text;
}

std::string keyLine(const KeyString& key) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
    return key.size() == 1 ? format("key %d", byte(0)) : format("key %d %d", byte(0), byte(1));
}

std::string eventLine(const WindowEvent& e) {
    return format("event %d %d %d %d %d", e.type, e.code, e.detail, e.dx, e.dy);
}

std::string keyStateLine(const char* name, int virtualKey) {
    bool served = (keyState(virtualKey) & KeyDownBit) != 0;
    bool own = (GetKeyState(virtualKey) & KeyDownBit) != 0;
    char text[32];
    std::snprintf(text, sizeof text, "%s %d %d", name, served ? 1 : 0, own ? 1 : 0);
    return text;
}

std::string mouseLine() {
    int x, y, wheel, buttons, clip;
    int r = readMouse(x, y, wheel, buttons, clip);
    return format("mouse %d %d %d %d %d %d", r, x, y, wheel, buttons, clip);
}

struct Watches {
    std::string held, shift, ctrl, mouse;
};

void pass(Watches& w) {
    for (KeyString key = pollKey(); !key.empty(); key = pollKey()) line(keyLine(key));
    for (WindowEvent e; nextEvent(&e);) line(eventLine(e));
    whenChanged(w.held, isKeyHeld(1) ? "held 1" : "held 0");
    whenChanged(w.shift, keyStateLine("shift", VK_SHIFT));
    whenChanged(w.ctrl, keyStateLine("ctrl", VK_CONTROL));
    whenChanged(w.mouse, mouseLine());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    out = std::fopen(argv[1], "wb");
    if (!out) return 2;
    if (openWindow(224, 256, 32, MaskShaped) != 0) return 1;
    line("ready");
    Watches watches;
    for (int ms = 0; ms < RunMs; ms += PassMs) {
        pass(watches);
        sleepMs(PassMs);
    }
    std::fclose(out);
    return 0;
}
