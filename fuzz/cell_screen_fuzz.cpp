// Arbitrary prints, locates, colours and grid sizes on one cell screen. After every step:
// the cursor is inside the grid, no record holds a control code, every cell's pixels show its
// glyph on its background (a lone 255 aside), and the changed band covers every changed pixel.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "display/cell_screen.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr int Width = 224, Height = 256;

// The grid the screen should have; the fuzzer's own account of the size rule.
struct Grid {
    int cols = Width / 8, rows = Height / 8, cellHeight = 8;
    void request(int c, int r) {
        if (c <= 0 && r <= 0) return;
        const int nc = c > 0 ? c : cols, nr = r > 0 ? r : rows;
        const int h = Height / nr;
        if (Width / nc == 8 && (h == 8 || h == 14 || h == 16)) {
            cols = nc;
            rows = nr;
            cellHeight = h;
        }
    }
};

// Grid sizes worth asking for: the note's, the other cell heights, near misses, omitted counts.
constexpr int colChoices[] = {28, 28, 27, 29, 0, -1, 1, 224};
constexpr int rowChoices[] = {16, 16, 18, 32, 20, 0, -3, 15};

void check(bool ok) {
    if (!ok) std::abort();
}

void checkCursorAndRecords(const CellScreen& s, const Grid& g) {
    check(s.cursorRow() >= 1 && s.cursorRow() <= g.rows);
    check(s.cursorCol() >= 1 && s.cursorCol() <= g.cols);
    for (int r = 1; r <= g.rows; ++r)
        for (int c = 1; c <= g.cols; ++c) {
            const int code = s.cellChar(c, r);
            check(code != 7 && code != 8 && code != 9 && code != 10 && code != 13);
        }
    check(s.cellChar(0, 1) == 0 && s.cellChar(g.cols + 1, 1) == 0);
    check(s.cellColour(1, 0) == 0 && s.cellColour(1, g.rows + 1) == 0);
}

// With the 8x16 glyphs, a cell's clear bits show its background and its set bits one colour.
void checkCellPixels(const CellScreen& s, int col, int row) {
    const int code = s.cellChar(col, row);
    const Colour bg = s.cellColour(col, row);
    bool haveFg = false;
    Colour fg = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const Colour p = s.pixels()[((row - 1) * 16 + y) * Width + (col - 1) * 8 + x];
            if (!(vgaFont8x16[code * 16 + y] & (0x80 >> x))) {
                check(p == bg);
            } else if (!haveFg) {
                haveFg = true;
                fg = p;
            } else {
                check(p == fg);
            }
        }
}

void checkPixels(const CellScreen& s, const Grid& g) {
    if (g.cellHeight != 16) return;
    for (int r = 1; r <= g.rows; ++r)
        for (int c = 1; c <= g.cols; ++c)
            if (s.cellChar(c, r) != 255) checkCellPixels(s, c, r);
}

// Every pixel row that differs from what the last refresh saw lies inside the band.
void checkBand(CellScreen& s, std::vector<std::uint32_t>& shown) {
    int first = -1, last = -1;
    const bool any = s.takeChangedBand(first, last);
    if (any) check(first >= 0 && first <= last && last < Height);
    for (int y = 0; y < Height; ++y) {
        const std::uint32_t* row = s.pixels() + y * Width;
        if (std::memcmp(row, &shown[std::size_t(y) * Width], Width * 4) == 0) continue;
        check(any && y >= first && y <= last);
        std::memcpy(&shown[std::size_t(y) * Width], row, Width * 4);
    }
}

void step(CellScreen& s, Grid& g, FuzzInput& in) {
    const std::uint8_t op = in.byte();
    switch (op % 5) {
    case 0: s.printText(in.text(in.byte() % 64), op & 0x80); break;
    case 1: {
        // Read in order: the order of a call's arguments is the compiler's choice.
        const int row = int(in.byte() % 34) - 2, col = int(in.byte() % 34) - 2;
        s.locate(row, col);
        break;
    }
    case 2: {
        const std::uint32_t fg = in.word(), bg = in.word();
        s.setColour(op & 0x40 ? std::optional<Colour>(fg) : std::nullopt,
                    op & 0x80 ? std::optional<Colour>(bg) : std::nullopt);
        break;
    }
    case 3: {
        const std::uint32_t lo = in.word(), hi = in.word();
        const std::uint64_t bits = lo | std::uint64_t(hi) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        s.printNumber(value, op & 0x80);
        break;
    }
    case 4: {
        const int c = colChoices[in.byte() % 8], r = rowChoices[in.byte() % 8];
        s.setTextGrid(c, r);
        g.request(c, r);
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CellScreen s(Width, Height);
    Grid g;
    FuzzInput in{data, size};
    s.setTextGrid(28, 16);
    g.request(28, 16);
    std::vector<std::uint32_t> shown(std::size_t(Width) * Height, 0);
    while (in.size > 0) {
        step(s, g, in);
        checkCursorAndRecords(s, g);
        checkPixels(s, g);
        checkBand(s, shown);
    }
    return 0;
}
