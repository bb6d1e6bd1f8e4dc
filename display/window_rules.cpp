#include "display/window_rules.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "display/window.h"

bool validWindowRequest(int width, int height, int depth) {
    static constexpr int depths[] = {1, 2, 4, 8, 15, 16, 24, 32};
    bool depthOk = std::find(std::begin(depths), std::end(depths), depth) != std::end(depths);
    return width > 0 && height > 0 && depthOk;
}

int effectiveFlags(int flags) {
    return (flags & MaskShaped) ? flags | Frameless | NoFullScreenSwitch : flags;
}

ScreenPoint centredOn(const ScreenRect& m, int width, int height) {
    return ScreenPoint{m.left + ((m.right - m.left - width) >> 1),
                       m.top + ((m.bottom - m.top - height) >> 1)};
}

// The shared span is worked out in 64 bits: a damaged header's place may lie at the ends of
// the int range.
bool showsEnoughOf(const ScreenRect& monitor, const ScreenRect& window) {
    auto shared = [](int from1, int to1, int from2, int to2) {
        return static_cast<long long>(std::min(to1, to2)) - std::max(from1, from2);
    };
    return shared(monitor.left, monitor.right, window.left, window.right) >= MinShownSpan &&
           shared(monitor.top, monitor.bottom, window.top, window.bottom) >= MinShownSpan;
}

int displayScale(int dpi) {
    int scale = (dpi + BaseDpi / 2) / BaseDpi;
    return std::max(scale, 1);
}

bool acceptedDpi(int dpi) { return dpi >= BaseDpi && dpi <= MaxDpi; }

int fittingScale(int dpi, int width, int height, const ScreenRect& monitor) {
    const long long across = static_cast<long long>(monitor.right) - monitor.left;
    const long long down = static_cast<long long>(monitor.bottom) - monitor.top;
    int scale = acceptedDpi(dpi) ? displayScale(dpi) : 1;
    while (scale > 1 && (static_cast<long long>(width) * scale > across ||
                         static_cast<long long>(height) * scale > down)) {
        --scale;
    }
    return scale;
}

ScaledSize scaledSize(int width, int height, int scale) {
    return ScaledSize{width * scale, height * scale};
}

// A place read from a damaged header may lie near the end of the int range; the far edges
// stop there rather than overflow.
ScreenRect windowRect(int x, int y, int width, int height, int scale) {
    ScaledSize size = scaledSize(width, height, scale);
    auto edge = [](int from, int span) {
        return static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(from) + span));
    };
    return ScreenRect{x, y, edge(x, size.width), edge(y, size.height)};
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
