// Arbitrary data files under the real main routine on the stand-in window: the file's bytes, a
// short script of keys (typing, paging, help, undo, marks, paste, reopening) and a clipboard
// text of several lines (line ends, tabs, bells, backspaces, pictures, characters code page 437
// lacks), then Esc. After every run:
//   - the file is never shorter than before;
//   - it grows only by whole pages at its end: to the end of the page shown, or by a page for
//     every Page Down and every F1 (a file without a header is set up as one page first);
//   - no byte changes outside the header and the pages shown (cursor record and lines);
//   - page 1's lines become the help text only where the file had no header or F1 was pressed.
// And after every pass:
//   - a paste changes no cell of a margin (columns 1, 2, 27, 28 and row 16);
//   - after F1, page 1's text as the file held it before (unless it was the help or blank) is
//     the text of a page of the file.
// Writes and flushes of the data file fail in the passes that two masks of the input name (a
// file made immutable, a full disk, a flush that fails), Esc, page turns and F1 among them; the
// page on the screen at the end (unless blank) is then still a page of the data file or of the
// rescue file that the exit leaves.
// The model of the pages shown is the fuzzer's own: the header's page (page 1 where the file
// does not hold it), then 15 records on for Page Down (or none, on a page the file could not
// take yet, so the model keeps a range of pages), back for Page Up, page 1 for F1.
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data_file.h"
#include "app/note_file.h"
#include "app/rescue.h"
#include "display/sim/sim.h"
#include "fuzz/fuzz_input.h"
#include "tests/script/faulty_file.h"
#include "tests/script/script.h"

namespace {

constexpr long long Record = 24, Page = 360;
constexpr int LastPage = INT_MAX - 2 * 15;   // the last page from which Page Down moves on

// The keys a script draws from, as the scripted runner names them.
const char* const KeyLines[] = {
    "a",           "Z",          "space",      "Return",    "BackSpace",   "Tab",
    "Left",        "Right",      "Up",         "Down",      "Prior",       "Next",
    "F1",          "F12",        "Home",       "shift+Right", "shift+Down", "ctrl+Right",
    "shift+Insert", "ctrl+v",    "ctrl+c",     "ctrl+j",    "text \xC3\xAB", "idle 3",
    "F2",          "F3",         "mouse right", "Escape",   "ctrl+Left",   "Delete",
    "shift+Left",  "KP_Next",    "shift+ctrl+v",
};
constexpr std::size_t KeyCount = std::size(KeyLines);

void check(bool ok) {
    if (!ok) std::abort();
}

std::string folder() {
    static const std::string path = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/vintu-fuzz-XXXXXX";
        check(mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    return path;
}

std::string noteFile() { return folder() + "/" + DataFileName; }
bool rescued(const std::string& text) {
    for (const std::string& page : rescuedPages(noteFile()))
        if (page == text) return true;
    return false;
}

// The system's data file, whose writes and flushes fail while told to.
FileFaults faults;
std::unique_ptr<DataFile> makeFaultyFile(const std::string& path) { return std::make_unique<FaultyFile>(path, faults); }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Page 1's lines as the file holds them; as far as it holds them.
std::string pageOneLines(const std::string& file) {
    return file.size() > 2 * Record ? file.substr(2 * Record, Page - Record) : "";
}

// Page 1's 14 lines as a new note writes them.
const std::string& helpLines() {
    static const std::string lines = [] {
        std::filesystem::remove(noteFile());
        script::play({}, {.appdata = folder()});
        return pageOneLines(readAll(noteFile()));
    }();
    return lines;
}

// The page the header names where the file holds it, else page 1.
int headerPage(const std::string& file) {
    if (file.size() < Record) return 1;
    std::string line = file.substr(0, Record);
    if (std::size_t end = line.find('\n'); end != std::string::npos) line.resize(end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int page = recordNumbers(line, 3)[2];
    const bool onFile = page >= 1 && (page - 1) % 15 == 0 &&
                      Record * page < static_cast<long long>(file.size());
    return onFile ? page : 1;
}

struct Walk {
    std::set<int> pages;    // every page record that may be shown
    int pageDowns = 0;
    int helps = 0;          // F1 presses; each may keep page 1's text as a page at the end
    int reopens = 0;        // F2, F3, the right button: each may add the pages its end rescued
};

// Page Down stays on a page that the file could not take yet, so the page shown after it is
// one of a range: every page of the range counts as shown.
struct PageRange {
    int lo, hi;
    void follow(const std::string& line) {
        if (line == "Next" || line == "KP_Next") hi = hi <= LastPage ? hi + 15 : hi;
        if (line == "Prior") lo = std::max(1, lo - 15), hi = std::max(1, hi - 15);
        if (line == "F1") lo = hi = 1;
    }
};

Walk walk(const std::vector<std::string>& lines, int start) {
    Walk w;
    PageRange range{start, start};
    w.pages.insert(start);
    for (const std::string& line : lines) {
        if (line == "Next" || line == "KP_Next") ++w.pageDowns;
        if (line == "F1") ++w.helps;
        if (line == "F2" || line == "F3" || line == "mouse right") ++w.reopens;
        range.follow(line);
        for (long long page = range.lo; page <= range.hi; page += 15) w.pages.insert(int(page));
    }
    return w;
}

bool inShownPage(long long offset, const Walk& w) {
    if (offset < Record) return true;   // the header
    const long long record = offset / Record;
    const long long first = record - (record - 1) % 15;   // the page holding that record
    return first <= INT_MAX && w.pages.count(static_cast<int>(first));
}

// The end of the page the file ends in; a file without a header becomes one page.
long long pageEnd(long long size) {
    if (size < Record) return Record + Page;
    return Record + std::max(1LL, (size - Record + Page - 1) / Page) * Page;
}

void checkFile(const std::string& before, const std::string& after, const Walk& w, bool hadFile) {
    const long long was = static_cast<long long>(before.size());
    const long long now = static_cast<long long>(after.size());
    check(now >= was);
    if (now > was) {
        check((now - Record) % Page == 0);
        const long long rescued = w.reopens * static_cast<long long>(w.pages.size());
        check(now <= pageEnd(was) + (w.pageDowns + w.helps + rescued) * Page);
    }
    for (long long i = 0; i < was; ++i)
        if (before[i] != after[i]) check(inShownPage(i, w));
    const bool hadHeader = hadFile && was >= Record;
    if (hadHeader && w.helps == 0)
        check(pageOneLines(after) != helpLines() || pageOneLines(before) == helpLines());
}

// The pieces a clipboard text is drawn from, UTF-8 as other programs offer it.
const char* const ClipPieces[] = {
    "a", "Z", " ", "\r\n", "\r", "\n", "\t", "\a", "\b", "\x01", "\x7F",
    "\xE2\x98\xBA",       // a face, the picture of byte 1
    "\xE2\x8C\x82",       // a house, the picture of byte 127
    "\xE2\x80\xA2",       // the picture of byte 7, which no cell holds
    "\xC3\xAB",           // e with diaeresis
    "\xE2\x82\xAC",       // a euro sign, which code page 437 lacks
    "\xF0\x9F\x98\x80",   // a face beyond the 16-bit range
    "xxxxxxxxxxxxxxxxxxxxxxx", "yyyyyyyyyyyyyyyyyyyyyyyy",
};

std::string clipboardText(FuzzInput& in) {
    std::string text;
    for (int n = in.byte(); n > 0; --n) text += ClipPieces[in.byte() % std::size(ClipPieces)];
    return text;
}

// The codes of the margin cells: columns 1, 2, 27, 28 of rows 2 to 15, and row 16.
std::string marginCells() {
    std::string codes;
    const CellScreen* screen = sim::screen();
    if (!screen) return codes;
    for (int row = 2; row <= 16; ++row)
        for (int col = 1; col <= 28; ++col)
            if (row == 16 || col <= 2 || col >= 27) codes += char(screen->cellChar(col, row));
    return codes;
}

bool isPageOfFile(const std::string& file, const std::string& text) {
    for (long long at = 2 * Record; at + Page - Record <= static_cast<long long>(file.size());
         at += Page)
        if (file.compare(at, Page - Record, text) == 0) return true;
    return false;
}

// The page area's codes as the screen shows them; "" without a window.
std::string pageCells() {
    std::string codes;
    const CellScreen* screen = sim::screen();
    if (!screen) return codes;
    for (int row = 2; row <= 15; ++row)
        for (int col = 3; col <= 26; ++col) codes += char(screen->cellChar(col, row));
    return codes;
}

bool keptByHelp(const std::string& text) {
    return text.size() < Page - Record || text == helpLines() ||
           text.find_first_not_of(' ') == std::string::npos;
}

// Watches the passes in which a paste or F1 is handled: the step given after a pass is
// handled in the next one.
struct PassWatch {
    std::vector<int> givenAfter;   // per step, the pass after which it is given
    const std::vector<std::string>* lines;
    std::string margins, pageOne;
    int watched = -1;              // the step handled in the coming pass, if watched
    PageRange shown;               // the pages that may be shown
    std::set<std::string> shownPageOne;   // page 1 as the note may have shown it since the
                                          // last F1: unsaved, it is kept too

    PassWatch(const std::vector<std::string>& keyLines, const std::vector<script::Step>& steps, int start)
        : lines(&keyLines), shown{start, start} {
        int pass = 1;
        for (const script::Step& step : steps) {
            givenAfter.push_back(pass);
            pass += 1 + step.idle;
        }
    }

    static bool isPaste(const std::string& line) {
        return line == "shift+Insert" || line == "shift+ctrl+v";
    }

    void afterPass(int pass) {
        if (watched >= 0) checkHandled((*lines)[watched]);
        watched = -1;
        for (std::size_t i = 0; i < givenAfter.size(); ++i)
            if (givenAfter[i] == pass - 1) shown.follow((*lines)[i]);
        if (shown.lo == 1) shownPageOne.insert(pageCells());
        for (std::size_t i = 0; i < givenAfter.size(); ++i)
            if (givenAfter[i] == pass) watch(static_cast<int>(i));
    }

    void watch(int step) {
        const std::string& line = (*lines)[step];
        if (!isPaste(line) && line != "F1") return;
        watched = step;
        margins = marginCells();
        pageOne = pageOneLines(readAll(noteFile()));
    }

    void checkHandled(const std::string& line) {
        if (isPaste(line)) check(marginCells() == margins);
        if (line == "F1" && !keptByHelp(pageOne)) {
            const std::string file = readAll(noteFile());
            bool kept = isPageOfFile(file, pageOne);
            for (const std::string& shownText : shownPageOne) kept = kept || isPageOfFile(file, shownText);
            check(kept);
            shownPageOne.clear();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    helpLines();   // made once, before any run of the fuzzer's own
    const std::uint8_t head = in.byte();
    const bool hadFile = !(head & 0x80);
    std::vector<std::string> lines;
    for (int n = head % 24; n > 0; --n) lines.push_back(KeyLines[in.byte() % KeyCount]);
    const std::string clipboard = clipboardText(in);
    const std::uint32_t writeFaults = in.word(), flushFaults = in.word();
    const std::string before(in.text(in.size));

    useDataFileMaker(makeFaultyFile);
    faults.writes = faults.flushes = false;
    std::filesystem::remove(noteFile());
    for (const RescueFile& rescue : rescuesOf(noteFile())) std::filesystem::remove(rescue.path);
    if (hadFile) writeAll(noteFile(), before);
    std::vector<script::Step> steps;
    std::vector<std::string> stepLines;
    for (const std::string& line : lines) {
        std::optional<script::Step> step;
        check(script::parseLine(line, step));
        if (step) steps.push_back(*step), stepLines.push_back(line);
    }
    PassWatch watch(stepLines, steps, headerPage(hadFile ? before : ""));
    std::string shownAtEnd;
    script::Outcome out = script::play(
        steps, {.appdata = folder(), .clipboard = clipboard,
                .whenDone = [&] { shownAtEnd = pageCells(); },
                .afterPass = [&](int pass) {
                    watch.afterPass(pass);
                    faults.writes = (writeFaults >> (pass % 32)) & 1;
                    faults.flushes = (flushFaults >> (pass % 32)) & 1;
                }});
    faults.writes = faults.flushes = false;
    check(out.unknownKey.empty());
    check(out.exitCode == 0);
    // A blank page that the file never took has nothing to keep.
    const bool blankAtEnd = shownAtEnd.find_first_not_of(' ') == std::string::npos;
    if (!out.endedEarly && shownAtEnd.size() == std::size_t(Page - Record) && !blankAtEnd)
        check(isPageOfFile(readAll(noteFile()), shownAtEnd) || rescued(shownAtEnd));
    checkFile(hadFile ? before : "", readAll(noteFile()), walk(lines, headerPage(hadFile ? before : "")), hadFile);
    return 0;
}
