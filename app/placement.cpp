#include "app/placement.h"

#include "app/key_codes.h"
#include "display/window.h"

namespace {

void moveBy(AppState& s, int dx, int dy) {
    readWindowPos(s.winX, s.winY);
    s.winX += dx;
    s.winY += dy;
    moveWindowTo(s.winX, s.winY);
}

}  // namespace

void rightButtonToggle(AppState& s) {
    if (s.mouseButtons != MouseRight) return;
    const unsigned char other = s.topMode == TopMode::OnTop ? key::F2 : key::F3;
    s.key = KeyString{' ', static_cast<char>(other)};
}

void switchToOrdinary(AppState& s) {
    s.runState = RunState::ReopenOrdinary;
    s.topMode = TopMode::Ordinary;
}

void switchToOnTop(AppState& s) {
    s.runState = RunState::ReopenOnTop;
    s.topMode = TopMode::OnTop;
}

bool middleButtonQuit(AppState& s) {
    if (s.mouseButtons != MouseMiddle) return false;
    s.runState = RunState::Quit;
    return true;
}

// Each move starts from where the window says it is, not from the sum of earlier moves.
void dragStep(AppState& s) {
    WindowEvent event;
    if (!nextEvent(&event)) return;
    if (event.type == ButtonDownEvent && event.code == MouseLeft) s.dragging = true;
    if (event.type == ButtonUpEvent) s.dragging = false;
    if (event.type == PointerMoveEvent && s.dragging) moveBy(s, event.dx, event.dy);
}

// A place that no monitor shows enough of (its monitor is gone, or only a corner would show)
// gives way to the place the window opened at, so the note never opens out of reach.
void restorePlace(AppState& s) {
    if (!anyMonitorShows(s.winX, s.winY, WindowWidth, WindowHeight))
        readWindowPos(s.winX, s.winY);
    moveWindowTo(s.winX, s.winY);
}
