// The window's rules, portable and shared by the real window (display/win32) and the stand-in
// (display/sim): which open requests are refused, the flags a window always gets, where it
// opens, and whole-number display scaling. The back ends only call these; neither writes a
// rule of its own, so the stand-in cannot drift from the real window.
#pragma once

#include <cstdint>

// ---- Opening

// An open request is refused unless the size is positive and the depth one of 1, 2, 4, 8, 15,
// 16, 24 and 32; a refused request leaves the open window as it is.
bool validWindowRequest(int width, int height, int depth);

// The flags the window gets for the requested ones: a mask-shaped window is always frameless
// and never switches to full screen.
int effectiveFlags(int flags);

// A rectangle in desktop pixels, right and bottom exclusive.
struct ScreenRect {
    int left, top, right, bottom;
};

struct ScreenPoint {
    int x, y;
};

// The top-left corner that centres a window of width x height on `monitor`. Halving is an
// arithmetic shift, towards minus infinity for the odd negative span of a window larger than
// the monitor.
ScreenPoint centredOn(const ScreenRect& monitor, int width, int height);

// A saved place is used only where at least this many pixels across and as many down of the
// window (at its scale) lie on one monitor: enough to see the note there and take it with the
// mouse. A place that shows only a corner is not used.
constexpr int MinShownSpan = 48;

// Whether `monitor` shows at least MinShownSpan x MinShownSpan pixels of `window`.
bool showsEnoughOf(const ScreenRect& monitor, const ScreenRect& window);

// ---- Whole-number display scaling: the note draws in its own pixels and the window shows
// each of them as a block of scale x scale screen pixels, so the pixel font stays sharp on a
// high-DPI monitor.

// The dots per inch at which one note pixel is one screen pixel.
constexpr int BaseDpi = 96;

// The scale for a monitor of `dpi` dots per inch: dpi / 96 rounded to the nearest whole number,
// halves up, and never below 1 (1 at 100 % and 125 %, 2 from 150 %, 3 from 250 %).
int displayScale(int dpi);

// The DPIs the window takes, from the system or from a message another program may send: from
// 96 to 960, scale 1 to 10. Any other is not taken.
constexpr int MaxDpi = 960;
bool acceptedDpi(int dpi);

// The scale of a window of width x height note pixels at `dpi` on `monitor`: displayScale for an
// accepted DPI (1 for any other), lowered until the scaled window fits on the monitor, and never
// below 1. So no DPI makes the window larger, or its pixels more, than its monitor holds.
int fittingScale(int dpi, int width, int height, const ScreenRect& monitor);

struct ScaledSize {
    int width, height;
};

// The window's size in screen pixels for a note of width x height pixels at `scale`.
ScaledSize scaledSize(int width, int height, int scale);

// The desktop rectangle of a note of width x height pixels at (x, y), shown at `scale`.
ScreenRect windowRect(int x, int y, int width, int height, int scale);

// A client-area position in screen pixels as the note pixel it falls on; positions left of or
// above the window stay outside it (the division rounds towards minus infinity).
int noteFromClient(int clientPixel, int scale);

// Copies `rows` rows of `width` pixels from `from` into `to`, each pixel repeated `scale` times
// across and each row `scale` times down: `to` holds width * scale x rows * scale pixels.
void enlargePixels(const std::uint32_t* from, int width, int rows, int scale, std::uint32_t* to);
