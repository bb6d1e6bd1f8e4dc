// Placeholder until the poll loop lands: the window sequence's painting, then Esc ends.
#include "app/main_loop.h"

#include "display/window.h"

int runNote() {
    openWindow(224, 256, 32, 0, MaskShaped, 0);
    setTextGrid(ScreenCols, ScreenRows);
    setColour(TextColour, PaperColour);
    for (int row = 0; row < ScreenRows; ++row) printText(std::string(ScreenCols, ' '), true);
    while (!isKeyHeld(1)) sleepMs(5);
    return 0;
}
