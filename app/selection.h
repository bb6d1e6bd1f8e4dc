// Marks (cell backgrounds only), the copy and paste of marked text, and the redraw after
// every key that applies and clears the marks.
#pragma once

#include <string>

#include "app/app_state.h"

void redrawPage(AppState& s);
void collectMarks(AppState& s);
void copyToClipboard(const std::string& text);
std::string clipboardText();
void pasteText(AppState& s);
