// Small helpers for tests that run the note on the stand-in: a folder of its own for the data
// file, the file's bytes, the screen's rows as text, and steps written as script lines.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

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
    std::string noteFile() const { return path_ + "/_vintu_.dat"; }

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
// The steps of a file in tests/scenarios.
std::vector<Step> scenario(const std::string& name);

// The 22-character text and line end of a header or cursor record.
std::string recordLine(std::initializer_list<int> numbers);
// A page as the file holds it: the cursor record, then 14 lines padded with blanks to 24.
std::string pageBytes(int caretCol, int caretRow, const std::vector<std::string>& lines = {});

// Script lines: `line` n times, and several lists of lines joined.
std::vector<std::string> repeated(const std::string& line, int n);
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts);
std::vector<Step> steps(const std::vector<std::string>& lines);

}  // namespace script
