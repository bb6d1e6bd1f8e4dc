#include "tests/script/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/note_file.h"
#include "display/sim/sim.h"

namespace script {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vintu-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // buffer, and pattern is the real path afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the test program.
    std::filesystem::remove_all(path_, ignored);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string screenRow(int row) {
    const CellScreen* screen = sim::screen();
    if (!screen) return "";
    std::string text;
    for (int col = 1; col <= 28; ++col) text += static_cast<char>(screen->cellChar(col, row));
    return text;
}

std::string pageRow(const std::string& text) {
    std::string row = "  " + text;
    // Pads short text and also cuts it: after the two blanks, only the first 26 characters remain.
    row.resize(28, ' ');
    return row;
}

Colour cellBackground(int col, int row) {
    const CellScreen* screen = sim::screen();
    // Black is 0 as well, so this result alone does not tell a black cell from a missing window.
    return screen ? screen->cellColour(col, row) : 0;
}

std::vector<Step> steps(std::initializer_list<std::string> lines) {
    return steps(std::vector<std::string>(lines));
}

std::vector<Step> steps(const std::vector<std::string>& lines) {
    std::vector<Step> result;
    std::optional<Step> step;
    for (const std::string& line : lines) {
        if (!parseLine(line, step)) throw std::invalid_argument("not a script line: " + line);
        if (step) result.push_back(*step);
    }
    return result;
}

std::vector<Step> scenario(const std::string& name, int times) {
    std::ifstream in(std::string(VINTU_SCENARIO_DIR) + "/" + name, std::ios::binary);
    auto result = in ? parseScript(in) : std::nullopt;
    if (!result) throw std::invalid_argument("no scenario " + name);
    std::vector<Step> all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), result->begin(), result->end());
    return all;
}

std::string recordLine(std::initializer_list<int> numbers) { return recordText(numbers) + "\r\n"; }

std::string pageBytes(int caretCol, int caretRow, const std::vector<std::string>& lines) {
    std::string bytes = recordLine({caretCol, caretRow});
    // Missing lines become blank, lines past the fourteenth are dropped and longer ones cut to 24,
    // so a 24-byte cursor record gives 24 + 14 * 24 = 360 bytes.
    for (std::size_t i = 0; i < 14; ++i) {
        std::string line = i < lines.size() ? lines[i] : "";
        line.resize(24, ' ');
        bytes += line;
    }
    return bytes;
}

void PrintTo(const Place& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

Place windowPlace() {
    Place p{};
    sim::windowPos(p.x, p.y);
    return p;
}

Place windowSize() {
    Place p{};
    sim::windowSize(p.x, p.y);
    return p;
}

Place headerPlaceIn(const std::string& noteFile) {
    std::ifstream in(noteFile, std::ios::binary);
    Place p{};
    in >> p.x >> p.y;
    return p;
}

void setHeaderPlaceIn(const std::string& noteFile, const std::string& text) {
    // Opening for both reading and writing keeps the rest of the file, where output alone would
    // empty it; text may have at most 22 characters, as the blank count is unsigned.
    std::fstream file(noteFile, std::ios::binary | std::ios::in | std::ios::out);
    file << text << std::string(22 - text.size(), ' ');
}

std::vector<Step> idle(int passes) { return {Step{.idle = passes}}; }

std::function<void(int pass)> dragBy20And15(Place from) {
    // The lambda keeps its own moving copy of the place between calls, so one hook serves one
    // drag: from (100, 50), five moves end at (120, 65).
    return [pointer = from](int pass) mutable {
        if (pass == 2) sim::movePointer(pointer.x, pointer.y);
        if (pass == 3) sim::pressButton(1);
        if (pass >= 4 && pass <= 8) sim::movePointer(pointer.x += 4, pointer.y += 3);
        if (pass == 10) sim::releaseButton(1);
    };
}

std::vector<std::string> repeated(const std::string& line, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

int openNoteWindow(int flags) { return openWindow(WindowWidth, WindowHeight, 32, flags); }

int freshNoteWindow(int flags) {
    sim::reset();
    return openNoteWindow(flags);
}

}  // namespace script
