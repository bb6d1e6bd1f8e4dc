// The note's facts, each stated once: its grid of cells, its size in pixels, its colours, where
// its window opens, the bytes a cell cannot hold, the keys the note reads as raw state and the
// names of its files. Every layer may include it: it holds no state and includes nothing of the
// program. The note draws with them, vintu-notes places the window by them and the test programs
// draw or look for it by them. Colours are 0x00RRGGBB and are compared bit for bit.
#pragma once

#include <cstdint>

// 28 x 16 cells of 8 x 16 pixels.
constexpr int ScreenCols = 28;
constexpr int ScreenRows = 16;
constexpr int CellWidth = 8;
constexpr int CellHeight = 16;

// The window's client area in the note's own pixels.
constexpr int WindowWidth = ScreenCols * CellWidth;
constexpr int WindowHeight = ScreenRows * CellHeight;

constexpr std::uint32_t TextColour = 0x220099;       // writing; the caret's background
constexpr std::uint32_t PaperColour = 0xDDDD88;      // the paper; the caret's foreground
constexpr std::uint32_t StatusColour = 0xFFFF66;     // status row marks and counter
constexpr std::uint32_t ShiftMarkColour = 0x99FF99;  // a cell marked with Shift held
constexpr std::uint32_t CtrlMarkColour = 0xFF9999;   // a cell marked with Ctrl held
constexpr std::uint32_t MaskColour = 0xFF00FF;       // the window shows a pixel of it as a hole

// Where the window opens on the stand-in's screen, the 1024 x 768 used where no display can be
// asked: its top-left corner when centred, (400, 256).
constexpr int StandInScreenWidth = 1024;
constexpr int StandInScreenHeight = 768;
constexpr int CentreX = (StandInScreenWidth - WindowWidth) / 2;
constexpr int CentreY = (StandInScreenHeight - WindowHeight) / 2;

// The control bytes of a print. A cell never holds them (the note never writes them into a
// line): printed, they beep or move the cursor instead of showing, and would shift the page.
constexpr unsigned char BellByte = 7;
constexpr unsigned char BackspaceByte = 8;
constexpr unsigned char TabByte = 9;
constexpr unsigned char LineFeedByte = 10;
constexpr unsigned char ReturnByte = 13;
constexpr bool cellCannotHold(unsigned char c) {
    return c == BellByte || c == BackspaceByte || c == TabByte || c == LineFeedByte || c == ReturnByte;
}

// Esc's scan code, the key whose hold at the end of a pass ends the note.
constexpr int EscScanCode = 1;
// The scan codes of Ctrl and the two Shift keys, which the note reads as held when a key arrives.
constexpr int CtrlScanCode = 29, LeftShiftScanCode = 42, RightShiftScanCode = 54;
// The bit of a key's state that is set while the key is down.
constexpr int KeyDownBit = 0x8000;

// The note's data file, in the folder its environment names, and the suffix of the temporary
// file a whole-file write fills before it takes the final name.
constexpr char DataFileName[] = "_vintu_.dat";
// A page that a note could not write at its end, kept as a one-page data file of this name
// beside the data file (or in the user's temporary folder) until the next start adds it.
constexpr char RescueFileName[] = "_vintu_.rescue.dat";
constexpr char TempSuffix[] = ".new";
