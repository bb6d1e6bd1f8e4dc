// The status row (on-top marks and page counter) and the help page.
#pragma once

#include <string>

#include "app/app_state.h"

void drawStatusRow(AppState& s);
void toggleCounter(AppState& s);
void printHelpPage(AppState& s);
// The help page's 336 bytes as the file holds them: each line without its two leading blanks.
std::string helpPageText();
