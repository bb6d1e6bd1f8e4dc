#include "records/note_records.h"

#include "records/page_reader.h"
#include "records/utf8.h"
#include "records/whole_file.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr char BackupName[] = "_vintu_.bak";
constexpr char BackupTempSuffix[] = ".new";
constexpr char ImportBackupSuffix[] = ".import.bak";
// A file this large holds far more than anyone types; copying it would hold up the start by
// seconds.
constexpr long long StartBackupLimit = 64LL << 20;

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

// Copies `size` bytes of `from` into the new copy; false when a read or a write fails or the
// file ends early.
bool copyInto(std::FILE* from, long long size, WholeFile& to) {
    char chunk[1 << 16];
    long long copied = 0;
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, from)) > 0; copied += n)
        if (!to.write(std::string_view(chunk, n))) return false;
    return !std::ferror(from) && copied == size;
}

// The data file's folder, with its separator.
std::string folderOf(const std::string& dataPath) {
    std::size_t slash = dataPath.find_last_of("\\/");
    return dataPath.substr(0, slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

#ifdef _WIN32
std::string noteDataFolder() {
    const wchar_t* folder = _wgetenv(L"appdata");
    return utf8FromWide(folder ? folder : L"");
}

std::string noteFilePath() { return noteDataFolder() + "\\_vintu_.dat"; }
#else
std::string noteDataFolder() {
    for (const char* name : {"appdata", "APPDATA"}) {
        const char* folder = std::getenv(name);
        if (folder && *folder) return folder;
    }
    return "";
}

std::string noteFilePath() {
    std::string path = noteDataFolder() + "\\_vintu_.dat";
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
#endif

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

bool heldPage(int pageRecord, long long size) {
    return pageRecord >= 1 && (pageRecord - 1) % RecordsPerPage == 0 &&
           recordOffset(pageRecord) < size;
}

long long pagesIn(long long size) {
    return size <= RecordSize ? 0 : (size - RecordSize - 1) / PageBytes + 1;
}

// Positions are 64-bit on every system: the C runtime of Windows keeps fseek and ftell to 32
// bits, which would make a file over 2 GiB read as empty and have its page 1 set up anew.
bool seekTo(std::FILE* f, long long offset) {
#ifdef _WIN32
    return f && offset >= 0 && _fseeki64(f, offset, SEEK_SET) == 0;
#else
    return f && offset >= 0 && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

long long fileSize(std::FILE* f) {
#ifdef _WIN32
    if (!f || _fseeki64(f, 0, SEEK_END) != 0) return 0;
    return std::max(0LL, static_cast<long long>(_ftelli64(f)));
#else
    if (!f || fseeko(f, 0, SEEK_END) != 0) return 0;
    return std::max(0LL, static_cast<long long>(ftello(f)));
#endif
}

// A record without a line end ends with its 24th byte, so that no file costs more to read than
// its records.
std::string readRecordLine(std::FILE* f) {
    std::string line;
    for (int c; f && line.size() < RecordSize && (c = std::fgetc(f)) != EOF && c != '\n';)
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string readPageText(std::FILE* f, long long pageRecord, bool* whole) {
    const PageRead page = readPageAt(f, pageRecord);
    if (whole) *whole = page.whole();
    return page.lines;
}

std::string pageRecords(int caretCol, int caretRow, std::string_view lines) {
    return recordBytes({caretCol, caretRow}) + std::string(lines);
}

#ifdef _WIN32
std::FILE* openFile(const std::string& path, const char* mode) {
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(wideFromUtf8(path).c_str(), wideMode.c_str());
}

bool removeFile(const std::string& path) { return _wremove(wideFromUtf8(path).c_str()) == 0; }
#else
std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }
#endif

bool replaceFile(const std::string& from, const std::string& to, bool writeThrough) {
#ifdef _WIN32
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (writeThrough ? MOVEFILE_WRITE_THROUGH : 0);
    return MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(), flags);
#else
    (void)writeThrough;   // a rename is as durable as the folder it is in
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// A file too short to hold a header has nothing worth keeping: the older backup stays. A copy
// that a kill cut short at an earlier start goes first, whatever this start keeps.
bool backupNoteFile(const std::string& dataPath, BackupKind kind) {
    const std::string backup = kind == BackupKind::AtStart ? backupPathOf(dataPath) : importBackupPathOf(dataPath);
    const std::string temp = backup + BackupTempSuffix;
    if (kind == BackupKind::AtStart) removeFile(temp);
    std::FILE* data = openFile(dataPath, "rb");
    if (!data) return false;
    const long long size = fileSize(data);
    const bool tooLarge = kind == BackupKind::AtStart && size > StartBackupLimit;
    bool kept = false;
    if (size >= RecordSize && !tooLarge && seekTo(data, 0)) {
        WholeFile copy(backup, temp);
        kept = copy.opened() && copyInto(data, size, copy) && copy.keep(kind == BackupKind::BeforeImport);
    }
    std::fclose(data);
    return kept;
}
