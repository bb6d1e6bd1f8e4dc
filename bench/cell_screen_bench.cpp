// What the note asks of the cell screen: after every key it reprints 420 cells one at a time,
// each with a locate, colour changes, a colour read-back and a one-character print; at start
// and on every page change it prints whole rows.
#include <benchmark/benchmark.h>

#include <string>

#include "display/cell_screen.h"
#include "display/sim/sim.h"
#include "display/window.h"

namespace {

constexpr Colour Ink = 0x220099, Paper = 0xDDDD88, Mark = 0x99FF99;

// The page as the note leaves it after start: blank paper, then some text to reprint.
void preparePage(CellScreen& s) {
    s.setTextGrid(28, 16);
    s.setColour(Ink, Paper);
    for (int i = 0; i < 16; ++i) s.printText(std::string(28, ' '), true);
    for (int row = 2; row <= 16; ++row) {
        s.locate(row, 1);
        s.printText("The quick brown fox jumps ov", false);
    }
}

// One redraw: every cell of rows 2 to 16 reprinted by itself in the colours it holds.
template <typename Screen>
void redrawCells(Screen& screen) {
    for (int row = 2; row <= 16; ++row) {
        for (int col = 1; col <= 28; ++col) {
            screen.locate(row, col);
            screen.setColour(Ink, std::nullopt);
            const Colour background = screen.cellColour(col, row);
            screen.setColour(std::nullopt, background == Mark ? Mark : Paper);
            const char code = char(screen.cellChar(col, row));
            screen.printText(std::string_view(&code, 1), false);
        }
    }
}

// The free functions of the open window, shaped like CellScreen for redrawCells.
struct OpenWindowScreen {
    void locate(int row, int col) { ::locate(row, col); }
    void setColour(const std::optional<Colour>& fg, const std::optional<Colour>& bg) {
        ::setColour(fg, bg);
    }
    Colour cellColour(int col, int row) { return ::cellColour(col, row); }
    int cellChar(int col, int row) { return ::cellChar(col, row); }
    void printText(std::string_view text, bool newline) { ::printText(text, newline); }
};

void PerKeyRedraw(benchmark::State& state) {
    CellScreen screen(224, 256);
    preparePage(screen);
    for (auto _ : state) {
        redrawCells(screen);
        benchmark::DoNotOptimize(screen.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 420);
}
BENCHMARK(PerKeyRedraw);

void PerKeyRedrawThroughTheWindow(benchmark::State& state) {
    sim::reset();
    openWindow(224, 256, 32, MaskShaped);
    OpenWindowScreen screen;
    setTextGrid(28, 16);
    setColour(Ink, Paper);
    for (int i = 0; i < 16; ++i) printText(std::string(28, 'a'), true);
    for (auto _ : state) redrawCells(screen);
    state.SetItemsProcessed(state.iterations() * 420);
}
BENCHMARK(PerKeyRedrawThroughTheWindow);

void FullPagePrint(benchmark::State& state) {
    CellScreen screen(224, 256);
    screen.setTextGrid(28, 16);
    screen.setColour(Ink, Paper);
    const std::string line(28, 'x');
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) screen.printText(line, true);
        benchmark::DoNotOptimize(screen.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 448);
}
BENCHMARK(FullPagePrint);

void OnePrintOfAPage(benchmark::State& state) {
    CellScreen screen(224, 256);
    screen.setTextGrid(28, 16);
    const std::string page(448 - 1, 'x');
    for (auto _ : state) {
        screen.locate(1, 1);
        screen.printText(page, false);
        benchmark::DoNotOptimize(screen.pixels());
    }
    state.SetItemsProcessed(state.iterations() * 447);
}
BENCHMARK(OnePrintOfAPage);

// One cell that really changes (a and b by turns), then the band the refresh takes of it.
void ChangedBandAfterOneCell(benchmark::State& state) {
    CellScreen screen(224, 256);
    screen.setTextGrid(28, 16);
    int first = 0, last = 0;
    bool b = false;
    for (auto _ : state) {
        screen.locate(9, 14);
        screen.printText((b = !b) ? "b" : "a", false);
        benchmark::DoNotOptimize(screen.takeChangedBand(first, last));
    }
}
BENCHMARK(ChangedBandAfterOneCell);

}  // namespace
