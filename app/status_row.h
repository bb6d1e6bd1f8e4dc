// The status row: the on-top marks, the page counter and the unsaved page's `!`.
#pragma once

#include "app/app_state.h"

void drawStatusRow(AppState& s);
void toggleCounter(AppState& s);
