#include "tests/script/script.h"

#include <cstdio>
#include <cstdlib>
#include <istream>

#include "app/main_loop.h"
#include "display/sim/sim.h"
#include "display/window.h"
#include "tests/script/environment.h"

namespace script {

namespace {

// An idle pass ends in a wait for input instead; both end a pass.
// Every pass ends with one wait for input: of the pass-end pause, until input, or until the
// file's retry or flush is due.
bool endsPass(int) { return sim::waitingForInput(); }
constexpr int PassesToEnd = 50;              // after Esc the note must be gone by then

// The buttons of "mouse NAME".
struct ButtonName {
    const char* name;
    int bit;
};
constexpr ButtonName Buttons[] = {{"left", 1}, {"right", 2}, {"middle", 4}};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool parseIdle(std::string_view arg, std::optional<Step>& step) {
    int n = 0;
    for (char c : arg) {
        if (c < '0' || c > '9' || n > 1000000) return false;
        n = n * 10 + (c - '0');
    }
    if (arg.empty()) return false;
    if (n > 0) step = Step{.idle = n - 1};
    return true;
}

bool parseButton(std::string_view arg, std::optional<Step>& step) {
    for (const ButtonName& b : Buttons)
        if (arg == b.name) {
            step = Step{.button = b.bit};
            return true;
        }
    return false;
}

bool parseTap(std::string_view arg, std::optional<Step>& step) {
    if (arg == "Escape") {
        step = Step{.tapEscape = true};
        return true;
    }
    if (!parseButton(arg, step) || step->button == 1) return step.reset(), false;
    step = Step{.tap = step->button};
    return true;
}

bool parseChord(std::string_view chord, std::optional<Step>& step) {
    Step s;
    for (;;) {
        if (startsWith(chord, "shift+")) s.shift = true, chord.remove_prefix(6);
        else if (startsWith(chord, "ctrl+")) s.ctrl = true, chord.remove_prefix(5);
        else break;
    }
    if (chord.empty() || chord.find_first_of(" \t") != std::string_view::npos) return false;
    s.key = chord;
    step = s;
    return true;
}

// Feeds the steps to the note at the pause that ends each pass, as slow typing gives them.
class Player {
public:
    Player(const std::vector<Step>& steps, const RunOptions& run, Outcome& outcome)
        : steps_(steps), run_(run), outcome_(outcome) {}

    void atPause(int ms) {
        stepTaken_ = true;   // the pass after a step's has polled its key by its first pause
        if (escapeArmed_) holdEscape();
        if (!endsPass(ms)) return;
        ++pass_;
        if (run_.afterPass) run_.afterPass(pass_);
        releaseHeld();
        if (escapeHeldFor_ > 0) return;   // the pass of Esc, which ends the note
        if (idleLeft_ > 0) --idleLeft_;
        else if (next_ < steps_.size()) give(steps_[next_++]);
        else if (!done_) finish();
        else if (++passesAfterEnd_ > PassesToEnd) throw NoteDidNotEnd{};
    }

    // After the note ended: the steps it did not get, and the end of the run.
    void ended() {
        const bool lastUnhandled = !stepTaken_ && !done_;
        outcome_.endedEarly = next_ < steps_.size() || idleLeft_ > 0 || lastUnhandled;
        if (!done_ && run_.whenDone) run_.whenDone();
        done_ = true;
    }

    struct NoteDidNotEnd {};

private:
    void give(const Step& step) {
        idleLeft_ = step.idle;
        stepTaken_ = false;
        if (step.key == "Escape") return pressEscape(step.shift, step.ctrl);
        if (!step.key.empty()) pressChord(step);
        if (!step.text.empty()) sim::typeChar(step.text);
        if (!step.packets.empty()) sim::sendCharacterKeys(step.packets);
        if (step.button) click(step.button);
        if (step.tap) tap(step.tap);
        if (step.tapEscape) sim::pressKey("Escape", false, false);
    }

    // Pressed and let go over the middle of the window before the next poll sees it.
    void tap(int button) {
        click(button);

        sim::releaseButton(button);
        button_ = 0;
    }

    // Pressed over the middle of the window, released at the end of the next pass.
    void click(int button) {
        int x = 0, y = 0;
        sim::windowPos(x, y);
        sim::movePointer(x + WindowWidth / 2, y + WindowHeight / 2);
        sim::pressButton(button_ = button);
    }

    // Shift and Ctrl stay held through the pass that handles the key.
    void pressChord(const Step& step) {
        sim::holdVirtualKey(vk::Shift, shift_ = step.shift);
        sim::holdVirtualKey(vk::Control, ctrl_ = step.ctrl);
        if (!sim::pressKey(step.key, step.shift, step.ctrl) && outcome_.unknownKey.empty())
            outcome_.unknownKey = step.key;
    }

    // As a person presses it: the key string comes first and the next pass handles it; the
    // key is down from that pass's first pause through its end test, with Shift and Ctrl
    // held as for any other key.
    // Only its key string comes here: a press given at this pause would already count at the
    // end test that follows it, before the next pass polls the key string.
    void pressEscape(bool shift = false, bool ctrl = false) {
        sim::holdVirtualKey(vk::Shift, shift_ = shift);
        sim::holdVirtualKey(vk::Control, ctrl_ = ctrl);
        sim::typeChar("\x1b");
        escapeArmed_ = true;
    }

    void holdEscape() {
        escapeArmed_ = false;
        sim::holdKey("Escape", true);
        escapeHeldFor_ = 2;
    }

    void releaseHeld() {
        if (shift_) sim::holdVirtualKey(vk::Shift, shift_ = false);
        if (ctrl_) sim::holdVirtualKey(vk::Control, ctrl_ = false);
        if (button_) sim::releaseButton(button_), button_ = 0;
        if (escapeHeldFor_ > 0 && --escapeHeldFor_ == 0) sim::holdKey("Escape", false);
    }

    void finish() {
        done_ = true;
        if (run_.whenDone) run_.whenDone();
        pressEscape();
    }

    const std::vector<Step>& steps_;
    const RunOptions& run_;
    Outcome& outcome_;
    std::size_t next_ = 0;
    int idleLeft_ = 0, pass_ = 0, passesAfterEnd_ = 0, button_ = 0, escapeHeldFor_ = 0;
    bool shift_ = false, ctrl_ = false, done_ = false, escapeArmed_ = false, stepTaken_ = true;
};

}  // namespace

bool parseLine(std::string_view line, std::optional<Step>& step) {
    step.reset();
    if (startsWith(line, "text ")) {
        std::string_view c = line.substr(5);
        while (!c.empty() && (c.back() == '\r' || c.back() == '\n')) c.remove_suffix(1);
        if (c.empty()) return false;
        step = Step{.text = std::string(c)};
        return true;
    }
    if (startsWith(line, "packet ")) {
        std::string_view text = trimmed(line.substr(7));
        if (text.empty()) return false;
        step = Step{.packets = std::string(text)};
        return true;
    }
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return true;
    if (startsWith(line, "idle ")) return parseIdle(trimmed(line.substr(5)), step);
    if (startsWith(line, "mouse ")) return parseButton(trimmed(line.substr(6)), step);
    if (startsWith(line, "tap ")) return parseTap(trimmed(line.substr(4)), step);

    return parseChord(line, step);
}

std::optional<std::vector<Step>> parseScript(std::istream& in) {
    std::vector<Step> steps;
    std::optional<Step> step;
    for (std::string line; std::getline(in, line);) {
        if (!parseLine(line, step)) return std::nullopt;
        if (step) steps.push_back(*step);
    }
    return steps;
}

Outcome play(const std::vector<Step>& steps, const RunOptions& run) {
    Outcome outcome;
    sim::reset();
    sim::setLockHeldWithoutNote(run.lockHeldElsewhere);
    // The note finds its folder by this name; what the caller had comes back after the run.
    ScopedVariable appdata("appdata", run.appdata);
    if (run.clipboard) sim::setClipboardUtf8(*run.clipboard);
    sim::setMonitorDpi(0, run.dpi);
    Player player(steps, run, outcome);
    sim::onPause([&player](int ms) { player.atPause(ms); });
    try {
        outcome.exitCode = runNote();
    } catch (const Player::NoteDidNotEnd&) {
        outcome.exitCode = -1;
    }
    sim::onPause(nullptr);
    player.ended();
    outcome.clipboard = sim::clipboardUtf8();
    return outcome;
}

std::string cellsText() {
    const CellScreen* screen = sim::screen();
    if (!screen) return "";
    std::string text;
    char record[32];
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col) {
            std::snprintf(record, sizeof record, "%02x:%06x:%06x%c", screen->cellChar(col, row),
                          screen->cellForeground(col, row), screen->cellColour(col, row),
                          col == ScreenCols ? '\n' : ' ');
            text += record;
        }
    return text;
}

}  // namespace script
