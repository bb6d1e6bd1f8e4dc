#include "records/note_records.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr char BackupName[] = "_vintu_.bak";
constexpr char BackupTempSuffix[] = ".new";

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

// Copies every byte of `from` into the new file `to`; false when a read or write fails.
bool copyInto(std::FILE* from, std::FILE* to) {
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, from)) > 0;)
        if (std::fwrite(chunk, 1, n, to) != n) return false;
    return !std::ferror(from);
}

}  // namespace

std::string noteFilePath() {
    const char* folder = std::getenv("appdata");
    std::string path = std::string(folder ? folder : "") + "\\_vintu_.dat";
#ifndef _WIN32
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    return path;
}

std::string backupPathOf(const std::string& dataPath) {
    std::size_t slash = dataPath.find_last_of("\\/");
    return dataPath.substr(0, slash == std::string::npos ? 0 : slash + 1) + BackupName;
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

bool heldPage(int pageRecord, long long size) {
    return pageRecord >= 1 && (pageRecord - 1) % RecordsPerPage == 0 &&
           recordOffset(pageRecord) < size;
}

long long pagesIn(long long size) {
    return size <= RecordSize ? 0 : (size - RecordSize - 1) / PageBytes + 1;
}

bool seekTo(std::FILE* f, long long offset) {
    return f && offset >= 0 && offset <= LONG_MAX &&
           std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
}

long long fileSize(std::FILE* f) {
    if (!f || std::fseek(f, 0, SEEK_END) != 0) return 0;
    return std::max(0L, std::ftell(f));
}

std::string readRecordLine(std::FILE* f) {
    std::string line;
    for (int c; f && (c = std::fgetc(f)) != EOF && c != '\n';) line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

char readRecordByte(std::FILE* f) {
    int c = f ? std::fgetc(f) : EOF;
    return c == EOF ? '\0' : static_cast<char>(c);
}

std::string readPageText(std::FILE* f, long long pageRecord) {
    std::string text(LinesPerPage * RecordSize, '\0');
    if (!seekTo(f, recordOffset(pageRecord + 1))) return text;
    std::size_t n = std::fread(text.data(), 1, text.size(), f);
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(), '\0');
    return text;
}

std::string pageRecords(int caretCol, int caretRow, std::string_view lines) {
    return recordBytes({caretCol, caretRow}) + std::string(lines);
}

#ifdef _WIN32
namespace {
std::wstring widePath(const std::string& path) {
    int n = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), wide.data(), n);
    return wide;
}
}  // namespace

std::FILE* openFile(const std::string& path, const char* mode) {
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(widePath(path).c_str(), wideMode.c_str());
}

bool removeFile(const std::string& path) { return _wremove(widePath(path).c_str()) == 0; }
#else
std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }
#endif

bool replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
    return MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// A file too short to hold a header has nothing worth keeping: the older backup stays.
bool backupNoteFile(const std::string& dataPath) {
    std::FILE* data = openFile(dataPath, "rb");
    if (!data) return false;
    if (fileSize(data) < RecordSize || !seekTo(data, 0)) {
        std::fclose(data);
        return false;
    }
    const std::string backup = backupPathOf(dataPath);
    const std::string temp = backup + BackupTempSuffix;
    std::FILE* out = openFile(temp, "wb");
    bool copied = out && copyInto(data, out);
    std::fclose(data);
    if (out && std::fclose(out) != 0) copied = false;
    if (copied && replaceFile(temp, backup)) return true;
    if (out) removeFile(temp);
    return false;
}
