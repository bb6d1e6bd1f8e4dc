#include "records/note_records.h"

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

// Copies every byte of `from` into the new file `to`; false when a read or write fails.
bool copyInto(std::FILE* from, std::FILE* to) {
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, from)) > 0;)
        if (std::fwrite(chunk, 1, n, to) != n) return false;
    return !std::ferror(from);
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
    std::string text(LinesPerPage * RecordSize, '\0');
    std::size_t n = seekTo(f, recordOffset(pageRecord + 1)) ? std::fread(text.data(), 1, text.size(), f) : 0;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(n), text.end(), '\0');
    if (whole) *whole = n == text.size();
    return text;
}

std::string pageRecords(int caretCol, int caretRow, std::string_view lines) {
    return recordBytes({caretCol, caretRow}) + std::string(lines);
}

#ifdef _WIN32
// The two conversions give back any UTF-16 name unchanged, an unpaired surrogate included, so
// that every folder the system can name holds the notes.
std::string utf8FromWide(const wchar_t* wide) {
    std::string out;
    for (; *wide; ++wide) {
        std::uint32_t c = static_cast<std::uint16_t>(*wide);
        if (c >= 0xD800 && c < 0xDC00 && wide[1] >= 0xDC00 && wide[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint16_t>(*++wide) - 0xDC00);
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) out += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        else
            out += {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)),
                    char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    }
    return out;
}

std::wstring wideFromUtf8(const std::string& utf8) {
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i++]);
        int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        std::uint32_t c = more ? lead & (0x3F >> more) : lead;
        for (; more > 0 && i < utf8.size(); --more) c = c << 6 | (utf8[i++] & 0x3F);
        if (c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            c = 0xDC00 + ((c - 0x10000) & 0x3FF);
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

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

// A file too short to hold a header has nothing worth keeping: the older backup stays.
bool backupNoteFile(const std::string& dataPath, BackupKind kind) {
    std::FILE* data = openFile(dataPath, "rb");
    if (!data) return false;
    const long long size = fileSize(data);
    const bool tooLarge = kind == BackupKind::AtStart && size > StartBackupLimit;
    if (size < RecordSize || tooLarge || !seekTo(data, 0)) {
        std::fclose(data);
        return false;
    }
    const std::string backup = backupPathOf(dataPath);
    const std::string temp = backup + BackupTempSuffix;
    std::FILE* out = openFile(temp, "wb");
    bool copied = out && copyInto(data, out);
    std::fclose(data);
    if (out && std::fclose(out) != 0) copied = false;
    if (copied && replaceFile(temp, backup, kind == BackupKind::BeforeImport)) return true;
    if (out) removeFile(temp);
    return false;
}
