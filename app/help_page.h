// The help page that a new file and F1 show on page 1, in code page 437.
#pragma once

#include <string>

#include "app/app_state.h"

// Prints the help into rows 2 to 15 and puts the caret on the 0xFF before "Esc".
void printHelpPage(AppState& s);
// The help page's 336 bytes as the file holds them: each line without its two leading blanks.
std::string helpPageText();
