// The note's window as the helper programs draw it or look for it: 28 x 16 cells of 8 x 16
// pixels, ink on paper, and the colour that the window shows as a hole.
#pragma once

#include <cstdint>

namespace note_look {

constexpr int Cols = 28;
constexpr int Rows = 16;
constexpr int Width = Cols * 8;
constexpr int Height = Rows * 16;
constexpr std::uint32_t Paper = 0xDDDD88;   // 0x00RRGGBB
constexpr std::uint32_t Ink = 0x220099;
constexpr std::uint32_t Mask = 0xFF00FF;

}  // namespace note_look
