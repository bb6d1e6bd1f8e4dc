// What a key and the start-up cost the note, with the application's own operations on the
// stand-in window: the redraw after every key, and the whole paint of a new window. Beside
// them, a plain copy of the same pixels, the least any drawing of them could cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/note_file.h"
#include "app/selection.h"
#include "app/typing.h"
#include "display/sim/sim.h"
#include "display/window.h"

namespace {

// Rows 1 to 15, which the redraw after a key reprints: 224 x 240 pixels of 4 bytes.
constexpr std::size_t RedrawnBytes = std::size_t(WindowWidth) * 15 * 16 * 4;

// A file whose page 1 is full of text, read from memory so that no disk is timed.
std::string noteFileBytes() {
    std::string bytes = recordText({CentreX, CentreY, 1}) + "\r\n" + recordText({9, 5}) + "\r\n";
    const std::string line = "The quick brown fox jump";
    for (int i = 0; i < PageLines; ++i) bytes += line;
    return bytes;
}

// A data file in memory, for reading only.
class MemoryFile final : public DataFile {
public:
    explicit MemoryFile(const std::string& bytes) : bytes_(bytes) {}
    FileOpened open() override { return FileOpened::ReadOnly; }
    bool reopenForWriting() override { return false; }
    bool isOpen() const override { return true; }
    bool writable() const override { return false; }
    void close() override {}
    long long size() override { return static_cast<long long>(bytes_.size()); }
    std::string read(long long offset, std::size_t count) override {
        return offset < size() ? bytes_.substr(std::size_t(offset), count) : "";
    }
    bool write(long long, std::string_view) override { return false; }
    bool flush() override { return false; }
    bool atPath() override { return true; }

private:
    const std::string& bytes_;
};

// The window sequence as the note runs it: open, blank paper, the page, the caret.
void openAndPaint(AppState& s, std::string& file) {
    openWindow(WindowWidth, WindowHeight, 32, MaskShaped);
    setTextGrid(ScreenCols, ScreenRows);
    setColour(TextColour, PaperColour);
    for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
    s.file.data = std::make_unique<MemoryFile>(file);
    s.file.store = std::make_unique<PageStore>(*s.file.data);
    s.file.store->open();
    showStartPage(s);
    drawCaret(s);
    caretToCursor(s);
}

void MemcpyOfTheRedrawnRows(benchmark::State& state) {
    std::vector<char> from(RedrawnBytes, 1), to(RedrawnBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), RedrawnBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(RedrawnBytes));
}
BENCHMARK(MemcpyOfTheRedrawnRows);

// After every key: rows 15 up to 1 reprinted cell by cell, the caret, the collection of marks.
// With Shift held (argument 1) the redraw keeps and adds marks and the collection reads them.
void KeyRedraw(benchmark::State& state) {
    sim::reset();
    AppState s;
    std::string file = noteFileBytes();
    openAndPaint(s, file);
    s.prevCaretCol = s.caretCol;
    s.prevCaretRow = s.caretRow;
    s.shiftHeld = state.range(0) != 0;
    for (auto _ : state) {
        redrawPage(s);
        drawCaret(s);
        caretToCursor(s);
        collectMarks(s);
        benchmark::DoNotOptimize(sim::screen()->pixels());
    }
    state.SetItemsProcessed(state.iterations() * 420);
}
BENCHMARK(KeyRedraw)->Arg(0)->Arg(1);

// A new window from the open to the caret, as at start-up and at every F2 or F3.
void StartUpPaint(benchmark::State& state) {
    sim::reset();
    AppState s;
    std::string file = noteFileBytes();
    for (auto _ : state) {
        openAndPaint(s, file);
        benchmark::DoNotOptimize(sim::screen()->pixels());
    }
}
BENCHMARK(StartUpPaint);

}  // namespace
