// Whole-number display scaling: the note draws in its own pixels and the window shows each of
// them as a block of scale x scale screen pixels, so the pixel font stays sharp on a high-DPI
// monitor. Portable rules, shared by the real window and the stand-in.
#pragma once

#include <cstdint>

// The dots per inch at which one note pixel is one screen pixel.
constexpr int BaseDpi = 96;

// The scale for a monitor of `dpi` dots per inch: dpi / 96 rounded to the nearest whole number,
// halves up, and never below 1 (1 at 100 % and 125 %, 2 from 150 %, 3 from 250 %).
int displayScale(int dpi);

struct ScaledSize {
    int width, height;
};

// The window's size in screen pixels for a note of width x height pixels at `scale`.
ScaledSize scaledSize(int width, int height, int scale);

// A client-area position in screen pixels as the note pixel it falls on; positions left of or
// above the window stay outside it (the division rounds towards minus infinity).
int noteFromClient(int clientPixel, int scale);

// Copies `rows` rows of `width` pixels from `from` into `to`, each pixel repeated `scale` times
// across and each row `scale` times down: `to` holds width * scale x rows * scale pixels.
void enlargePixels(const std::uint32_t* from, int width, int rows, int scale, std::uint32_t* to);
