#include "records/note_records.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "os/os.h"
#include "records/note_facts.h"

namespace {

constexpr char BackupName[] = "_vintu_.bak";
constexpr char ImportBackupSuffix[] = ".import.bak";

// Leading blanks, an optional sign, digits and a fraction taken to the nearest integer; 0 when
// the text does not begin with a number.
int leadingNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    double sign = 1;
    if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1 : 1;
    double value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.')
        for (double scale = 0.1; ++i < text.size() && text[i] >= '0' && text[i] <= '9'; scale /= 10)
            value += (text[i] - '0') * scale;
    value = std::clamp(sign * value, double(INT_MIN), double(INT_MAX));
    return static_cast<int>(std::lround(value));
}

// Drops the first character, then every character up to the next blank.
std::string_view afterNumber(std::string_view text) {
    if (!text.empty()) text.remove_prefix(1);
    while (!text.empty() && text.front() != ' ') text.remove_prefix(1);
    return text;
}

// The data file's folder, with its separator.
std::string folderOf(const std::string& dataPath) {
    std::size_t slash = dataPath.find_last_of("\\/");
    return dataPath.substr(0, slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

// Windows matches the names in any case, so both ask for the one variable there.
std::string noteDataFolder() {
    for (const char* name : {"appdata", "APPDATA"}) {
        std::string folder = environmentValue(name);
        if (!folder.empty()) return folder;
    }
    return "";
}

std::string noteFilePath() { return withSystemSeparators(noteDataFolder() + "\\" + DataFileName); }

std::string folderOfDataFile(const std::string& dataPath) { return folderOf(dataPath); }

std::string rescuePathOf(const std::string& dataPath) { return folderOf(dataPath) + RescueFileName; }

std::string backupPathOf(const std::string& dataPath) { return folderOf(dataPath) + BackupName; }

std::string importBackupPathOf(const std::string& dataPath) {
    const std::string folder = folderOf(dataPath);
    std::string name = dataPath.substr(folder.size());
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return folder + name + ImportBackupSuffix;
}

std::string recordText(std::initializer_list<int> numbers) {
    std::string text;
    for (int n : numbers) text += std::to_string(n) + ' ';
    if (text.size() < RecordTextLength) text.resize(RecordTextLength, ' ');
    return text;
}

std::string recordBytes(std::initializer_list<int> numbers) { return recordText(numbers) + RecordEnd; }

std::vector<int> recordNumbers(std::string_view line, int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i, line = afterNumber(line)) numbers.push_back(leadingNumber(line));
    return numbers;
}

long long recordOffset(long long record) { return record * RecordSize; }

long long pageRecordOf(long long page) { return RecordsPerPage * page - (RecordsPerPage - 1); }

bool pageOnFile(int pageRecord, long long size) {
    return pageRecord >= 1 && (pageRecord - 1) % RecordsPerPage == 0 &&
           recordOffset(pageRecord) < size;
}

long long pagesIn(long long size) {
    return size <= RecordSize ? 0 : (size - RecordSize - 1) / PageBytes + 1;
}

// A record without a line end ends with its 24th byte, so that no file costs more to read than
// its records.
std::string_view recordLineOf(std::string_view record) {
    record = record.substr(0, std::min<std::size_t>(record.size(), RecordSize));
    const std::size_t lf = record.find('\n');
    if (lf != std::string_view::npos) record = record.substr(0, lf);
    if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
    return record;
}

std::string pageRecords(int caretCol, int caretRow, std::string_view lines) {
    return recordBytes({caretCol, caretRow}) + std::string(lines);
}
