// Whole-number display scaling: the scale rule, the enlarged copy, and the stand-in's window at
// a scale (its size and place, mouse positions in the note's pixels, drag steps in screen
// pixels, the saved place checked at the scaled size, and a change of DPI while it is open).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "display/input.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "display/window_rules.h"
#include "tests/script/fixture.h"
#include "tests/script/script.h"

namespace {

// dpi  scale
struct ScaleCase {
    int dpi, scale;
};

const ScaleCase scaleCases[] = {
    {96, 1},  {120, 1}, {144, 2}, {168, 2}, {192, 2}, {216, 2}, {240, 3}, {288, 3}, {384, 4},
    {239, 2},   // 249 %: still 2
    {143, 1},   // just under 150 %
    {72, 1},    // below 100 %: never smaller than the note
    {0, 1},     // no DPI known
};

TEST(DisplayScale, IsTheDpiOver96RoundedHalfUpAndAtLeast1) {
    for (const ScaleCase& c : scaleCases) EXPECT_EQ(displayScale(c.dpi), c.scale) << c.dpi;
}

// dpi  monitor  scale
struct FitCase {
    int dpi;
    ScreenRect monitor;
    int scale;
};

constexpr ScreenRect Small{0, 0, 1024, 768}, Huge{0, 0, 4000, 3000};

// A DPI of 9600 that another program sent once made the window take scale 100 and ask for
// gigabytes; one too large for its monitor made a window that could not be shown whole.
const FitCase fitCases[] = {
    {96, Huge, 1},    {192, Huge, 2},   {960, Huge, 10},   // the DPIs taken: scale 1 to 10
    {961, Huge, 1},   {9600, Huge, 1},  {65535, Huge, 1},  // above: not taken
    {95, Huge, 1},    {0, Huge, 1},     {-192, Huge, 1},   // below: not taken
    {288, Small, 3},  {384, Small, 3},  {960, Small, 3},   // 768 rows hold 3 x 256
    {288, {0, 0, 800, 600}, 2},  {192, {-300, 0, 147, 512}, 1},   // 447 pixels across
};

TEST(DisplayScale, TakesOnlyDpisFrom96To960AndFitsTheMonitor) {
    for (const FitCase& c : fitCases) {
        EXPECT_EQ(fittingScale(c.dpi, 224, 256, c.monitor), c.scale)
            << c.dpi << " on " << c.monitor.right - c.monitor.left << " x "
            << c.monitor.bottom - c.monitor.top;
    }
}

TEST(DisplayScale, ScaledSizeIsTheNotesSizeTimesTheScale) {
    for (int scale : {1, 2, 3}) {
        ScaledSize size = scaledSize(224, 256, scale);
        EXPECT_EQ(size.width, 224 * scale);
        EXPECT_EQ(size.height, 256 * scale);
    }
}

// client pixel  scale  note pixel
struct ClientCase {
    int client, scale, note;
};

const ClientCase clientCases[] = {
    {5, 1, 5},     {-5, 1, -5},  {0, 2, 0},    {1, 2, 0},   {2, 2, 1},   {447, 2, 223},
    {448, 2, 224}, {-1, 2, -1},  {-2, 2, -1},  {-3, 2, -2}, {8, 3, 2},   {-1, 3, -1},
};

// A position left of the window must not fall on column 0 of the note (a division towards 0
// would put client pixel -1 on note pixel 0).
TEST(DisplayScale, ClientPixelsFallOnTheNotePixelThatHoldsThem) {
    for (const ClientCase& c : clientCases)
        EXPECT_EQ(noteFromClient(c.client, c.scale), c.note) << c.client << " at " << c.scale;
}

// The pixels as letters, so a picture of the enlargement reads as rows.
std::vector<std::string> asRows(const std::vector<std::uint32_t>& pixels, int width) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < pixels.size(); i += width) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = pixels[i + x];
            row += p == 0xFF00FF ? 'K' : p == 0xFFFF00FF ? 'k' : static_cast<char>('a' + p);
        }
        rows.push_back(row);
    }
    return rows;
}

// Pixel replication without blending: the colour key, with or without its top byte, stays
// exactly the key in every copy.
TEST(DisplayScale, EnlargingRepeatsEveryPixelAsABlock) {
    const std::vector<std::uint32_t> note = {0, 1, 0xFF00FF, 0xFFFF00FF, 2, 3};   // 3 x 2
    std::vector<std::uint32_t> shown(note.size() * 9, 7);
    enlargePixels(note.data(), 3, 2, 3, shown.data());
    const std::vector<std::string> expected = {
        "aaabbbKKK",
        "aaabbbKKK",
        "aaabbbKKK",
        "kkkcccddd",
        "kkkcccddd",
        "kkkcccddd",
    };
    EXPECT_EQ(asRows(shown, 9), expected);
}

TEST(DisplayScale, EnlargingAtScale1CopiesThePixels) {
    const std::vector<std::uint32_t> note = {3, 1, 2, 0};
    std::vector<std::uint32_t> shown(4, 7);
    enlargePixels(note.data(), 2, 2, 1, shown.data());
    EXPECT_EQ(shown, note);
}

using script::Centre;
using script::idle;
using script::Place;
using script::windowPlace;
using script::windowSize;

// dpi  scale  size  place, centred on the 1024 x 768 monitor
struct OpenCase {
    int dpi, scale;
    Place size, place;
};

const OpenCase openCases[] = {
    {96, 1, {224, 256}, Centre},
    {120, 1, {224, 256}, Centre},
    {144, 2, {448, 512}, {288, 128}},
    {192, 2, {448, 512}, {288, 128}},
    {288, 3, {672, 768}, {176, 0}},
};

TEST(ScaledWindow, OpensAtItsMonitorsScaleCentredAtTheScaledSize) {
    for (const OpenCase& c : openCases) {
        sim::reset();
        sim::setMonitorDpi(0, c.dpi);
        ASSERT_EQ(script::openNoteWindow(), 0);
        EXPECT_EQ(sim::windowScale(), c.scale) << c.dpi;
        EXPECT_EQ(windowSize(), c.size) << c.dpi;
        EXPECT_EQ(windowPlace(), c.place) << c.dpi;
        EXPECT_EQ(sim::screen()->width(), 224) << "the note keeps its own pixels";
    }
}

// Two monitors of different DPI: the window takes the scale of the one under the pointer.
TEST(ScaledWindow, TakesTheScaleOfTheMonitorUnderThePointer) {
    sim::reset();
    sim::setMonitors({{0, 0, 1024, 768}, {1024, 0, 2048, 768}});
    sim::setMonitorDpi(1, 192);
    sim::setPointer(1500, 300);
    script::openNoteWindow();
    EXPECT_EQ(sim::windowScale(), 2);
    EXPECT_EQ(windowPlace(), (Place{1024 + 288, 128}));
    sim::setPointer(500, 300);
    script::openNoteWindow();
    EXPECT_EQ(sim::windowScale(), 1);
    EXPECT_EQ(windowPlace(), Centre);
}

// A window at scale 2 at (288, 128), the pointer already inside it.
class ScaledPointer : public ::testing::Test {
protected:
    void SetUp() override {
        sim::reset();
        sim::setMonitorDpi(0, 192);
        script::openNoteWindow();
        sim::windowPos(left, top);
        sim::movePointer(left + 100, top + 100);
        sim::movePointer(left + 101, top + 100);
        for (WindowEvent e; nextEvent(&e);) {
        }
    }
    int left = 0, top = 0;
};

struct MouseCase {
    int dx, dy;      // the pointer's place in the window, screen pixels
    int result, x, y;
};

const MouseCase mouseCases[] = {
    {21, 35, 0, 10, 17},
    {0, 0, 0, 0, 0},
    {447, 511, 0, 223, 255},
    {448, 100, 1, -1, -1},   // just right of the window
    {100, 512, 1, -1, -1},   // just below it
};

// With a button down the window hears of every move, also outside it.
TEST_F(ScaledPointer, ReadMouseGivesTheNotePixelUnderThePointer) {
    sim::pressButton(1);
    for (const MouseCase& c : mouseCases) {
        sim::movePointer(left + c.dx, top + c.dy);
        int x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
        int result = readMouse(x, y, wheel, buttons, clip);
        EXPECT_EQ(result, c.result) << c.dx << " " << c.dy;
        EXPECT_EQ(x, c.x) << c.dx << " " << c.dy;
        EXPECT_EQ(y, c.y) << c.dx << " " << c.dy;
    }
    sim::releaseButton(1);
}

// The move event's position is the note's pixel; its steps stay screen pixels, so a drag
// moves the window as far as the pointer went.
TEST_F(ScaledPointer, MoveEventCarriesNotePositionAndScreenDelta) {
    sim::movePointer(left + 27, top + 31);
    WindowEvent e;
    ASSERT_TRUE(nextEvent(&e));
    // type, note position, screen steps
    EXPECT_EQ(std::tie(e.type, e.code, e.detail, e.dx, e.dy),
              std::make_tuple(PointerMoveEvent, 13, 15, 27 - 101, 31 - 100));
}

class ScaledNote : public ::testing::Test {
protected:
    script::TempFolder folder;
    script::RunOptions run;
    Place placeAtEnd{}, sizeAtEnd{};
    std::string cellsAtEnd;

    void SetUp() override {
        run.appdata = folder.path();
        run.dpi = 192;
        run.whenDone = [this] {
            placeAtEnd = windowPlace();
            sizeAtEnd = windowSize();
            cellsAtEnd = script::cellsText();
        };
    }

    void setHeaderPlace(const std::string& text) {
        script::setHeaderPlaceIn(folder.noteFile(), text);
    }
    Place headerPlace() const { return script::headerPlaceIn(folder.noteFile()); }
};

constexpr Place CentreAt2{288, 128};

// header text   dpi  where the next start opens
struct SavedCase {
    const char* header;
    int dpi;
    Place opens;
};

// At (-300, 100) the note's 224 pixels end left of the monitor, its 448 at scale 2 do not.
const SavedCase savedCases[] = {
    {"-300 100 1", 192, {-300, 100}},
    {"-300 100 1", 96, Centre},
    {"100 -400 1", 192, {100, -400}},
    {"100 -400 1", 96, Centre},
    {"3000 2000 1", 192, CentreAt2},
};

TEST_F(ScaledNote, SavedPlaceIsCheckedAtTheScaledSize) {
    for (const SavedCase& c : savedCases) {
        run.dpi = c.dpi;
        script::play(idle(1), run);
        setHeaderPlace(c.header);
        script::play(idle(2), run);
        EXPECT_EQ(placeAtEnd, c.opens) << c.header << " at " << c.dpi;
    }
}

// Dragged to a monitor of another DPI: the window takes the new size at the place the system
// suggests, and the note's screen and file stay as they would have been. (The header keeps
// the place the note last moved the window to; a drag reads the window's place at every step.)
TEST_F(ScaledNote, DpiChangeTakesTheNewSizeAtTheSuggestedPlace) {
    const std::vector<script::Step> steps = script::scenario("note_pages.txt");
    run.dpi = 96;
    script::play(steps, run);
    const std::string cellsBefore = cellsAtEnd;
    const std::string fileBefore = script::fileBytes(folder.noteFile());
    std::filesystem::remove(folder.noteFile());

    int scaleAfter = 0;
    Place placeAfter{}, sizeAfter{};
    run.afterPass = [&](int pass) {
        if (pass != 3) return;
        sim::changeDpi(192, sim::Rect{100, 50, 436, 434});
        scaleAfter = sim::windowScale();
        placeAfter = windowPlace();
        sizeAfter = windowSize();
    };
    script::play(steps, run);
    EXPECT_EQ(scaleAfter, 2);
    EXPECT_EQ(placeAfter, (Place{100, 50}));
    EXPECT_EQ(sizeAfter, (Place{448, 512}));
    EXPECT_EQ(cellsAtEnd, cellsBefore);
    EXPECT_EQ(script::fileBytes(folder.noteFile()), fileBefore);
}

// The stand-in follows the real window: a change to a DPI not taken is ignored, one whose
// window would not fit is lowered to the scale that fits.
TEST(ScaledWindow, DpiChangeTakesOnlyAScaleThatIsAllowedAndFits) {
    sim::reset();
    sim::setMonitorDpi(0, 192);
    openWindow(224, 256, 32, MaskShaped);
    const Place place = windowPlace();
    for (int dpi : {9600, 0, 95, 961}) {
        sim::changeDpi(dpi, sim::Rect{10, 20, 234, 276});
        EXPECT_EQ(sim::windowScale(), 2) << dpi;
        EXPECT_EQ(windowPlace(), place) << dpi;
    }
    sim::changeDpi(960, sim::Rect{0, 0, 2240, 2560});
    EXPECT_EQ(sim::windowScale(), 3);
}

TEST(ScaledWindow, DpiChangeBackTo96GivesTheNotesOwnSize) {
    sim::reset();
    sim::setMonitorDpi(0, 288);
    script::openNoteWindow();
    sim::changeDpi(96, sim::Rect{10, 20, 234, 276});
    EXPECT_EQ(sim::windowScale(), 1);
    EXPECT_EQ(windowPlace(), (Place{10, 20}));
    EXPECT_EQ(windowSize(), (Place{224, 256}));
}

}  // namespace
