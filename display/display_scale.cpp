#include "display/display_scale.h"

#include <algorithm>
#include <cstddef>

int displayScale(int dpi) {
    int scale = (dpi + BaseDpi / 2) / BaseDpi;
    return std::max(scale, 1);
}

ScaledSize scaledSize(int width, int height, int scale) {
    return ScaledSize{width * scale, height * scale};
}

int noteFromClient(int clientPixel, int scale) {
    int q = clientPixel / scale;
    return (clientPixel % scale != 0 && clientPixel < 0) ? q - 1 : q;
}

// Each row is widened once and then copied for the rows below it: no filtering, no blending,
// so a pixel in the colour key stays exactly that colour in every copy.
void enlargePixels(const std::uint32_t* from, int width, int rows, int scale, std::uint32_t* to) {
    const std::size_t wide = static_cast<std::size_t>(width) * scale;
    for (int row = 0; row < rows; ++row) {
        std::uint32_t* first = to;
        for (int x = 0; x < width; ++x) to = std::fill_n(to, scale, from[x]);
        for (int copy = 1; copy < scale; ++copy) to = std::copy_n(first, wide, to);
        from += width;
    }
}
