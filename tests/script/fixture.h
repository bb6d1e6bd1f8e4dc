// Small helpers for tests that run the note on the stand-in: a folder of its own for the data
// file, the file's bytes, the screen's rows as text, and steps written as script lines.
#pragma once

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "display/window.h"
#include "records/note_facts.h"
#include "tests/script/script.h"

namespace script {

// A new empty folder, removed with what it holds when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string noteFile() const { return path_ + "/" + DataFileName; }

private:
    std::string path_;
};

// The whole file as bytes; "" when it cannot be read.
std::string fileBytes(const std::string& path);
bool fileExists(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

// The codes of row `row` of the open window, 28 bytes; "" without a window.
std::string screenRow(int row);
// A screen row that shows `text` from column 3: two blanks, the text, blanks up to 28.
std::string pageRow(const std::string& text);
// The background of a cell of the open window; 0 without one.
Colour cellBackground(int col, int row);

// Script lines as steps; a line that is not in the format fails the calling test.
std::vector<Step> steps(std::initializer_list<std::string> lines);
// The steps of a file in tests/scenarios, `times` times one after another.
std::vector<Step> scenario(const std::string& name, int times = 1);

// The 22-character text and line end of a header or cursor record.
std::string recordLine(std::initializer_list<int> numbers);
// A page as the file holds it: the cursor record, then 14 lines padded with blanks to 24.
std::string pageBytes(int caretCol, int caretRow, const std::vector<std::string>& lines = {});

// A place or a size in desktop pixels; test messages print it as (x, y).
struct Place {
    int x, y;
    bool operator==(const Place&) const = default;
};
void PrintTo(const Place& p, std::ostream* out);

// The stand-in window's top-left corner and size.
Place windowPlace();
Place windowSize();
// The place a data file's header holds, and a header text written over its first 22 bytes.
Place headerPlaceIn(const std::string& noteFile);
void setHeaderPlaceIn(const std::string& noteFile, const std::string& text);

// Where every open on a fresh stand-in puts the note's window (records/note_facts.h).
constexpr Place Centre{CentreX, CentreY};

// The note's window on the stand-in as it is: its own size, 32 bits deep, MaskShaped unless
// told; openWindow's result, 0 when it opened.
int openNoteWindow(int flags = MaskShaped);
// The same on a fresh stand-in (sim::reset): one monitor, the pointer at its centre.
int freshNoteWindow(int flags = MaskShaped);

// One step of `passes` passes with no input.
std::vector<Step> idle(int passes);
// A drag as a hook for RunOptions::afterPass: the pointer goes to `from` in pass 2, the left
// button down in pass 3, the pointer 4 right and 3 down in each of passes 4 to 8, and the
// button up in pass 10, so the window moves 20 and 15 screen pixels.
std::function<void(int pass)> dragBy20And15(Place from);

// Script lines: `line` n times, and several lists of lines joined.
std::vector<std::string> repeated(const std::string& line, int n);
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts);
std::vector<Step> steps(const std::vector<std::string>& lines);

}  // namespace script
