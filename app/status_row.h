// The status row (on-top marks and page counter) and the help page.
#pragma once

#include "app/app_state.h"

void drawStatusRow(AppState& s);
void toggleCounter(AppState& s);
void printHelpPage(AppState& s);
