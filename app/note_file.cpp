#include "app/note_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/screen_guard.h"
#include "app/status_row.h"

namespace {

constexpr char RecordEnd[] = "\r\n";
// pageDown stops here, so that every record number is an int and its page a valid position.
constexpr long long LastReachableRecord = INT_MAX - RecordsPerPage;

long long recordOffset(int record) { return static_cast<long long>(record) * RecordSize; }

// Positions are 64-bit on every system: the C runtime of Windows keeps fseek and ftell to 32
// bits, which would make a file over 2 GiB read as empty and have its page 1 set up anew.
int seek64(std::FILE* file, long long offset, int origin) {
#ifdef _WIN32
    return _fseeki64(file, offset, origin);
#else
    return fseeko(file, static_cast<off_t>(offset), origin);
#endif
}

long long tell64(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return ftello(file);
#endif
}

// False when there is no file or the place cannot be reached; nothing may be written then.
bool seekTo(NoteFile& f, long long offset) {
    return f.handle && offset >= 0 && seek64(f.handle, offset, SEEK_SET) == 0;
}

long long fileSize(NoteFile& f) {
    if (!f.handle || seek64(f.handle, 0, SEEK_END) != 0) return 0;
    return std::max(0LL, tell64(f.handle));
}

// The record from the current position up to its LF, without the LF and a CR before it; a
// record without a line end ends with its 24th byte, so that no file costs more to read than
// its records.
std::string readLine(NoteFile& f) {
    std::string line;
    for (int c; f.handle && line.size() < RecordSize && (c = std::fgetc(f.handle)) != EOF &&
                c != '\n';)
        line += static_cast<char>(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The next byte; 0 past the end of the file.
char readByte(NoteFile& f) {
    int c = f.handle ? std::fgetc(f.handle) : EOF;
    return c == EOF ? '\0' : static_cast<char>(c);
}

void writeAt(NoteFile& f, long long offset, std::string_view bytes) {
    if (f.writable && seekTo(f, offset)) std::fwrite(bytes.data(), 1, bytes.size(), f.handle);
}

// The record text of the numbers followed by its line end.
std::string record(std::initializer_list<int> numbers) { return recordText(numbers) + RecordEnd; }

// A header's page that the file holds: one more than a multiple of 15, its cursor record
// inside the file.
bool heldPage(int pageRecord, long long size) {
    return pageRecord >= 1 && (pageRecord - 1) % RecordsPerPage == 0 &&
           recordOffset(pageRecord) < size;
}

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

// The offset of a page's first line: the record after its cursor record.
long long linesOffset(int pageRecord) { return recordOffset(pageRecord) + RecordSize; }

// What the file holds of the page's text, so that a save can tell whether it has anything to
// write; not known when the file holds less than the whole text.
void noteTextOnFile(NoteFile& f, int pageRecord) {
    f.textOnFileRecord = 0;
    if (!seekTo(f, linesOffset(pageRecord))) return;
    if (std::fread(f.textOnFile.data(), 1, f.textOnFile.size(), f.handle) == f.textOnFile.size())
        f.textOnFileRecord = pageRecord;
}

PageText pageTextOnScreen() {
    PageText text;
    auto to = text.begin();
    for (int row = PageFirstRow; row <= PageLastRow; ++row)
        for (int col = PageFirstCol; col <= PageLastCol; ++col)
            *to++ = static_cast<char>(cellChar(col, row));
    return text;
}

}  // namespace

#ifdef _WIN32
namespace {

// The path is UTF-8 inside the note and UTF-16 at the system, so a profile folder outside the
// ANSI code page (a user name in another script) holds the notes like any other. The two
// conversions give back any UTF-16 name unchanged, an unpaired surrogate included.
std::string utf8From(const wchar_t* wide) {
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

std::wstring wideFrom(const std::string& utf8) {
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
    return _wfopen(wideFrom(path).c_str(), wideFrom(mode).c_str());
}

}  // namespace

std::string noteFilePath() {
    const wchar_t* folder = _wgetenv(L"appdata");
    return utf8From(folder ? folder : L"") + "\\_vintu_.dat";
}
#else
namespace {

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace

std::string noteFilePath() {
    const char* folder = std::getenv("appdata");
    std::string path = std::string(folder ? folder : "") + "\\_vintu_.dat";
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
#endif

std::string recordText(std::initializer_list<int> numbers) {
    std::string text;
    for (int n : numbers) text += std::to_string(n) + ' ';
    if (text.size() < RecordTextLength) text.resize(RecordTextLength, ' ');
    return text;
}

std::vector<int> recordNumbers(std::string_view line, int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i, line = afterNumber(line)) numbers.push_back(leadingNumber(line));
    return numbers;
}

// Reading and writing keeps what the file holds; a file is created only when there is none,
// and one that cannot be opened for writing is opened for reading only, never emptied.
void openNoteFile(AppState& s) {
    NoteFile& f = s.file;
    const std::string path = noteFilePath();
    f.writable = (f.handle = openFile(path, "r+b")) != nullptr;
    if (!f.handle) f.handle = openFile(path, "rb");
    if (!f.handle && errno == ENOENT)
        f.writable = (f.handle = openFile(path, "w+b")) != nullptr;
    if (f.handle) std::setvbuf(f.handle, f.buffer, _IOFBF, sizeof f.buffer);
}

// A header is missing only when the file holds no complete first record; a damaged one is
// read as far as it reads, and a page it names that the file does not hold becomes page 1.
void readHeader(AppState& s) {
    const long long size = fileSize(s.file);
    if (size < RecordSize) return initNoteFile(s);
    seekTo(s.file, 0);
    std::vector<int> n = recordNumbers(readLine(s.file), 3);
    s.winX = n[0];
    s.winY = n[1];
    s.pageRecord = heldPage(n[2], size) ? n[2] : 1;
    loadPage(s);
}

// Set up in place: bytes beyond those written keep their values.
void initNoteFile(AppState& s) {
    s.pageRecord = 1;
    writeAt(s.file, 0, record({s.winX, s.winY, 1}) + record({s.caretCol, s.caretRow}));
    printHelpPage(s);
}

void loadPage(AppState& s) {
    seekTo(s.file, recordOffset(s.pageRecord));
    std::vector<int> n = recordNumbers(readLine(s.file), 2);
    // A cursor record read outside the page (a note ended from outside before its first
    // close keeps the start's 0 0) would have every key typed off the page and never saved.
    const bool inside = onPage(n[0], n[1]);
    s.caretCol = inside ? n[0] : PageFirstCol;
    s.caretRow = inside ? n[1] : PageFirstRow;
    seekTo(s.file, recordOffset(s.pageRecord + 1));   // the lines, wherever the record's line end is
    locate(PageFirstRow, 0);
    for (int line = 0; line < PageLines; ++line) {
        locate(0, PageFirstCol);
        for (int i = 0; i < PageLineLength; ++i)
            printWithinScreen(std::string(1, readByte(s.file)));
        printWithinScreen(RecordEnd);
    }
    noteTextOnFile(s.file, s.pageRecord);
}

// Writes only a text the file does not hold already, and hands it to the system at once, so
// that an idle note costs the system nothing and a kill loses at most the pass in flight.
void savePageText(AppState& s) {
    NoteFile& f = s.file;
    if (!f.writable) return;
    const PageText text = pageTextOnScreen();
    if (f.textOnFileRecord == s.pageRecord && f.textOnFile == text) return;
    f.textOnFileRecord = 0;
    if (!seekTo(f, linesOffset(s.pageRecord))) return;
    if (std::fwrite(text.data(), 1, text.size(), f.handle) != text.size()) return;
    if (std::fflush(f.handle) != 0) return;
    f.textOnFileRecord = s.pageRecord;
    f.textOnFile = text;
}

void saveHeader(AppState& s) { writeAt(s.file, 0, record({s.winX, s.winY, s.pageRecord})); }

void saveCursorRecord(AppState& s) {
    writeAt(s.file, recordOffset(s.pageRecord), record({s.caretCol, s.caretRow}));
}

void closeNoteFile(AppState& s) {
    saveHeader(s);
    saveCursorRecord(s);
    if (s.file.handle) std::fclose(s.file.handle);
    s.file.handle = nullptr;
    s.file.writable = false;
}

void pageUp(AppState& s) {
    saveCursorRecord(s);
    s.pageRecord = std::max(1, s.pageRecord - RecordsPerPage);
    loadPage(s);
}

// A page past the end of the file is added: caret 3, 2 and 14 blank lines. Only there: a
// damaged cursor record that reads as an empty line still has its page's text behind it.
void pageDown(AppState& s) {
    saveCursorRecord(s);
    if (s.pageRecord <= LastReachableRecord - RecordsPerPage) s.pageRecord += RecordsPerPage;
    if (fileSize(s.file) <= recordOffset(s.pageRecord)) {
        s.caretCol = PageFirstCol;
        s.caretRow = PageFirstRow;
        std::string blanks(PageLines * PageLineLength, ' ');
        writeAt(s.file, recordOffset(s.pageRecord), record({s.caretCol, s.caretRow}) + blanks);
    }
    loadPage(s);
}

void showHelpPage(AppState& s) {
    s.pageRecord = 1;
    printHelpPage(s);
}
