// High contrast: while the system's high-contrast theme is on, the pixels sent to the window
// are the page's in the system's colours (display/page_access.h maps them); the cell screen
// keeps its own colours, which the note reads back to find its marks and caret.
#include "display/display_state.h"
#include "display/win32/access.h"
#include "display/win32/win32_window.h"
#include "records/note_facts.h"

namespace {

// A system colour (0x00BBGGRR) as the note's pixels hold colours (0x00RRGGBB).
Colour systemColour(int index) {
    COLORREF c = GetSysColor(index);
    return (Colour(GetRValue(c)) << 16) | (Colour(GetGValue(c)) << 8) | GetBValue(c);
}

constexpr NoteColours Note{TextColour, PaperColour, StatusColour, {ShiftMarkColour, CtrlMarkColour}, MaskColour};

}  // namespace

bool readHighContrast(WindowInstance& w) {
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    const bool on = SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                    (contrast.dwFlags & HCF_HIGHCONTRASTON);
    const ContrastColours colours{systemColour(COLOR_WINDOWTEXT), systemColour(COLOR_WINDOW),
                                  systemColour(COLOR_HIGHLIGHTTEXT), systemColour(COLOR_HIGHLIGHT)};
    const bool changed = on != w.highContrast ||
                         (on && (colours.windowText != w.contrast.windowText || colours.window != w.contrast.window ||
                                 colours.highlightText != w.contrast.highlightText ||
                                 colours.highlight != w.contrast.highlight));
    w.highContrast = on;
    w.contrast = colours;
    return changed;
}

bool contrastTransfer(const WindowInstance& w, int first, int last, std::uint32_t* to) {
    const auto& screen = displayState().screen;
    if (!w.highContrast || !screen) return false;
    contrastPixels(*screen, Note, w.contrast, first, last, to);
    return true;
}
