// The note's look: its grid of cells, its size in pixels and its colours. The note draws with
// them, vintu-notes places the window by them and the test programs draw or look for it by them.
// Colours are 0x00RRGGBB and are compared bit for bit.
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
