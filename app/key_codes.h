// The key codes the note acts on, as the key strings of display/input.h carry them. A two-byte
// string holds the PC BIOS extended code in its second byte; a one-byte string holds the
// character, control bytes included.
#pragma once

namespace key {

// Second bytes of two-byte key strings.
constexpr unsigned char F1 = 59, F2 = 60, F3 = 61, F12 = 134;
constexpr unsigned char Insert = 82, CtrlInsert = 146;
constexpr unsigned char Home = 71, PageUp = 73, PageDown = 81;
constexpr unsigned char Up = 72, Down = 80, Left = 75, Right = 77;
constexpr unsigned char CtrlLeft = 115, CtrlRight = 116;

// One-byte key strings: Ctrl with a letter gives its place in the alphabet.
constexpr char CtrlC = 3, Backspace = 8, Enter = 13, CtrlV = 22, Esc = 27;

}  // namespace key
