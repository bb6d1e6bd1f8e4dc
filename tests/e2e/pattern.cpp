// Draws a fixed picture through the display layer, built twice from this one source: for
// Windows with the real window, and natively with the stand-in, which writes the picture it
// rendered as a PPM. The end-to-end tests compare the two pixel by pixel.
//
// Usage: pattern MODE FLAGS [OUT.ppm]
//   MODE  chars   every character code in colour pairs, some with a top byte set
//         mask    paper with cells in the mask colour (any top byte) and in near misses
//         reopen  the chars picture, then a second openWindow, which leaves a blank window
//         paper   the note's window sequence: 16 lines of 28 blanks in ink on paper
//         dpi     the chars picture, then the system's news of a move to a monitor of 192 DPI,
//                 with (100, 50) as the suggested place; the Windows build sends it once the
//                 file %APPDATA%\dpi_go exists, then writes the window's place and size
//                 before and after it to %APPDATA%\dpi_change.txt
//   FLAGS the window flags of openWindow (16, or 48 for always on top)
// The Windows build keeps its window until Esc is held (at most a minute); the native build
// writes OUT.ppm and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "display/cell_screen.h"
#include "display/input.h"
#include "display/window.h"
#include "records/note_facts.h"
#ifndef _WIN32
#include "display/sim/sim.h"
#endif

namespace {


// Foreground and background of each row of the chars picture, cycled; the top bytes differ
// from 0 in some, and the window must ignore them.
struct ColourPair {
    Colour foreground, background;
};
constexpr ColourPair RowColours[] = {
    {0x220099, 0xDDDD88}, {0xDDDD88, 0x220099}, {0x000000, 0xFFFFFF}, {0xFFFF66, 0x99FF99},
    {0x7F123456, 0x80FEDCBA}, {0xFF9999, 0x010101}, {0xFFFFFFFF, 0x00FF0000}, {0x0000FF, 0x00FF00},
};

// Backgrounds of the mask picture's cells, one per column of row 8: the mask colour with
// various top bytes (see-through), then colours one bit away from it (shown as they are).
constexpr Colour MaskCells[] = {
    0x00FF00FF, 0xFFFF00FF, 0x12FF00FF, 0x80FF00FF, 0xFF00FE, 0xFE00FF, 0xFF01FF, 0x01FF00FE,
};

bool isControl(int code) {
    return code == 7 || code == 8 || code == 9 || code == 10 || code == 13;
}

// Codes 0 to 255 in order, cycled, leaving out the five that move the cursor or sound.
std::string charsOfRow(int row) {
    std::string text;
    int code = (row * ScreenCols) % 256;
    while (static_cast<int>(text.size()) < ScreenCols) {
        if (!isControl(code)) text += static_cast<char>(code);
        code = (code + 1) % 256;
    }
    return text;
}

void drawChars() {
    constexpr int pairs = sizeof RowColours / sizeof RowColours[0];
    for (int row = 1; row <= ScreenRows; ++row) {
        const ColourPair& c = RowColours[(row - 1) % pairs];
        setColour(c.foreground, c.background);
        locate(row, 1);
        printText(charsOfRow(row - 1));
    }
}

void drawMask() {
    setColour(TextColour, PaperColour);
    for (int row = 1; row <= ScreenRows; ++row) {
        locate(row, 1);
        printText(std::string(ScreenCols, row == 1 ? 'M' : ' '));
    }
    int col = 3;
    for (Colour background : MaskCells) {
        setColour(TextColour, background);
        locate(8, col);
        printText("\xDB ");   // a full block and a blank: all ink, then all background
        col += 3;
    }
    setColour(MaskColour, PaperColour);
    locate(12, 3);
    printText("see-through ink");
}

// As the note starts: each line ends with a line end, so the last one scrolls the grid once.
void drawPaper() {
    setColour(TextColour, PaperColour);
    for (int row = 1; row <= ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
}

// The suggested place; its size is not the window's at 192 DPI, which keeps its own.
constexpr int SuggestedLeft = 100, SuggestedTop = 50;
constexpr int ChangedDpi = 192;

#ifdef _WIN32
// The window of this process: a note of an earlier run in the same prefix may still be closing,
// and a window found by its class alone may be that one.
HWND ownWindow() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            if (process != GetCurrentProcessId() || std::strcmp(name, "vintu") != 0) return TRUE;
            reinterpret_cast<Search*>(param)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string placeOf(HWND window) {
    RECT r{};
    if (!window || !GetWindowRect(window, &r)) return "none";
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
}

std::string inAppData(const char* name) {
    char folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("APPDATA", folder, sizeof folder)) return name;
    return std::string(folder) + "\\" + name;
}

// The change goes out when the tests say so (a file dpi_go in APPDATA, at most 10 s on): sent
// while the window manager still places the window just shown, it may be undone by that.
void awaitGo() {
    std::string go = inAppData("dpi_go");
    for (int waited = 0; waited < 10000; waited += 10) {
        if (GetFileAttributesA(go.c_str()) != INVALID_FILE_ATTRIBUTES) return;
        sleepMs(10);
    }
}

// The change's moment, for the tests to wait for and to show: one line, written once the
// window has handled the message, "window BEFORE -> AFTER" (its place and size as x y w h).
void reportDpiChange(const std::string& line) {
    std::string name = inAppData("dpi_change.txt");
    std::string temp = name + ".new";
    if (FILE* f = std::fopen(temp.c_str(), "w")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
        MoveFileExA(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}
#endif

void changeDpi() {
#ifdef _WIN32
    RECT suggested{SuggestedLeft, SuggestedTop, SuggestedLeft + 336, SuggestedTop + 384};
    awaitGo();
    HWND window = ownWindow();
    std::string before = placeOf(window);
    if (window) {
        SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(ChangedDpi, ChangedDpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    reportDpiChange("window " + before + " -> " + placeOf(window));
#else
    sim::changeDpi(ChangedDpi, sim::Rect{SuggestedLeft, SuggestedTop, SuggestedLeft + 336,
                                         SuggestedTop + 384});
#endif
}

void openNoteWindow(int flags) {
    openWindow(WindowWidth, WindowHeight, 32, flags);
    setTextGrid(ScreenCols, ScreenRows);
}

void draw(const std::string& mode, int flags) {
    openNoteWindow(flags);
    if (mode == "mask") {
        drawMask();
        return;
    }
    if (mode == "paper") {
        drawPaper();
        return;
    }
    drawChars();
    if (mode == "reopen") openWindow(WindowWidth, WindowHeight, 32, flags);
    if (mode == "dpi") changeDpi();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    draw(argv[1], std::atoi(argv[2]));
#ifdef _WIN32
    for (int waited = 0; waited < 60000 && !isKeyHeld(1); waited += 10) sleepMs(10);
    return 0;
#else
    return argc > 3 && sim::writePpm(argv[3]) ? 0 : 1;
#endif
}
