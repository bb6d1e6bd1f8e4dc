#include "notes/verbs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "notes/page_text.h"
#include "records/note_records.h"

namespace fs = std::filesystem;

namespace {

constexpr char Prefix[] = "vintu-notes: ";
constexpr char TempSuffix[] = ".new";
constexpr char StandardStream[] = "-";   // as a file name: standard input or output
// The last page the note reaches: page k's record is 15k - 14.
constexpr long long LastPage = (LastReachableRecord + RecordsPerPage - 1) / RecordsPerPage;

fs::path fsPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

int failWith(Messages m, int code, const std::string& message) {
    m.err << Prefix << message << '\n';
    return code;
}

std::string reason() { return std::strerror(errno); }

// An open file that closes itself.
struct File {
    std::FILE* f = nullptr;
    File() = default;
    explicit File(std::FILE* file) : f(file) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (f) std::fclose(f);
    }
};

// Opens a file to read; 0, or the exit code after the message.
int openToRead(const std::string& path, const char* what, Messages m, File& file) {
    std::error_code ec;
    if (!fs::exists(fsPath(path), ec)) return failWith(m, ExitFileError, "no " + std::string(what) + " " + path);
    if (fs::is_directory(fsPath(path), ec))
        return failWith(m, ExitFileError, path + " is a folder, not a " + what);
    errno = 0;
    file.f = openFile(path, "rb");
    if (!file.f) return failWith(m, ExitFileError, "cannot read " + path + ": " + reason());
    return 0;
}

// Every byte of an open file; false on a read error.
bool readAll(std::FILE* f, std::string& bytes) {
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    return !std::ferror(f);
}

// Writes `bytes` as the file `path`: under a temporary name, then renamed over it.
int writeWhole(const std::string& path, const std::string& bytes, Messages m) {
    const std::string temp = path + TempSuffix;
    errno = 0;
    std::FILE* f = openFile(temp, "wb");
    if (!f) return failWith(m, ExitFileError, "cannot write " + path + ": " + reason());
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::string why = reason();
    if (std::fclose(f) != 0 && written) {
        written = false;
        why = reason();
    }
    if (written && replaceFile(temp, path, true)) return 0;
    removeFile(temp);
    return failWith(m, ExitFileError, "cannot write " + path + (written ? "" : ": " + why));
}

bool samePlace(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(fsPath(a), fsPath(b), ec);
}

// A page number from 1 to `pages`; 0 after the message.
long long pageNumber(const std::string& text, long long pages, const std::string& dataPath,
                     Messages m, int& code) {
    bool digits = !text.empty() && text.size() <= 18 &&
                  std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    long long page = digits ? std::stoll(text) : 0;
    if (page >= 1 && page <= pages) return page;
    code = failWith(m, ExitRefused, "no page " + text + " in " + dataPath + ", which holds " +
                                        std::to_string(pages) + (pages == 1 ? " page" : " pages"));
    return 0;
}

// The bytes a cell can never hold: printed, they move the cursor instead of showing.
bool controlByte(unsigned char c) { return c == 7 || c == 8 || c == 9 || c == 10 || c == 13; }

// What check finds in a data file and what the note would make of it.
struct Findings {
    std::vector<std::string> damage;   // "header: ...", "page 2, line 5: ..."
    std::string repaired;              // the file by the note's rules
};

std::string lineDamage(std::string_view line) {
    std::string found;
    int count = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!controlByte(static_cast<unsigned char>(line[i]))) continue;
        if (count++ == 0)
            found = "control byte " + std::to_string(int(line[i])) + " at column " +
                    std::to_string(i + 1) + ", which the note cannot show";
    }
    if (count > 1) found += " (and " + std::to_string(count - 1) + " more)";
    return found;
}

void checkHeader(std::FILE* f, long long size, Findings& out, int& winX, int& winY, int& page) {
    seekTo(f, 0);
    std::string bytes(RecordSize, '\0');
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bytes.resize(got);
    seekTo(f, 0);
    std::vector<int> n = recordNumbers(readRecordLine(f), 3);
    winX = n[0];
    winY = n[1];
    page = n[2];
    if (bytes != recordBytes({n[0], n[1], n[2]}))
        out.damage.push_back("header: not as the note writes it; it reads as " +
                             std::to_string(n[0]) + " " + std::to_string(n[1]) + " " +
                             std::to_string(n[2]));
    if (!heldPage(page, size)) {
        out.damage.push_back("header: record " + std::to_string(page) +
                             " is not the start of a page in the file; the note shows page 1");
        page = 1;
    }
    out.repaired = recordBytes({winX, winY, page});
}

void checkPage(std::FILE* f, long long size, long long k, Findings& out) {
    const std::string where = "page " + std::to_string(k);
    const long long start = recordOffset(pageRecordOf(k));
    const long long held = std::min<long long>(PageBytes, size - start);
    if (held < PageBytes)
        out.damage.push_back(where + ": the file ends after " + std::to_string(held) + " of its " +
                             std::to_string(PageBytes) + " bytes");
    seekTo(f, start);
    std::string bytes(RecordSize, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    seekTo(f, start);
    std::vector<int> n = recordNumbers(readRecordLine(f), 2);
    if (bytes != recordBytes({n[0], n[1]}))
        out.damage.push_back(where + ", cursor record: not as the note writes it; it reads as " +
                             std::to_string(n[0]) + " " + std::to_string(n[1]));
    else if (!onPage(n[0], n[1]) && !(n[0] == 0 && n[1] == 0))
        out.damage.push_back(where + ", cursor record: the caret at column " +
                             std::to_string(n[0]) + ", row " + std::to_string(n[1]) +
                             " lies outside the page; the note puts it at column 3, row 2");
    if (!onPage(n[0], n[1])) n = {PageFirstCol, PageFirstRow};
    std::string lines = readPageText(f, pageRecordOf(k));
    const long long heldText = std::max<long long>(0, held - RecordSize);
    for (long long i = heldText; i < static_cast<long long>(lines.size()); ++i) lines[i] = ' ';
    for (int line = 0; line < LinesPerPage; ++line) {
        std::string found = lineDamage(std::string_view(lines).substr(line * LineLength, LineLength));
        if (!found.empty())
            out.damage.push_back(where + ", line " + std::to_string(line + 1) + ": " + found);
    }
    for (char& c : lines)
        if (controlByte(static_cast<unsigned char>(c))) c = '?';
    out.repaired += pageRecords(n[0], n[1], lines);
}

// The text file cut into pages; 0, or the exit code after the message.
int readTextPages(const std::string& textPath, const ImportOptions& options, Messages m,
                  TextPages& cut) {
    std::string text;
    const bool standardInput = textPath == StandardStream;
    const std::string name = standardInput ? "standard input" : textPath;
    File in;
    if (!standardInput)
        if (int code = openToRead(textPath, "text file", m, in)) return code;
    if (!readAll(standardInput ? stdin : in.f, text))
        return failWith(m, ExitFileError, "cannot read " + name);
    cut = pagesOfText(text, options.wrap, options.replace);
    if (cut.fault != TextFault::None)
        return failWith(m, ExitRefused, name + ", " + cut.error +
                                            (cut.fault == TextFault::LongLine
                                                 ? " (--wrap cuts it)"
                                                 : " (--replace writes ? for it)"));
    if (static_cast<long long>(cut.pages.size()) > LastPage)
        return failWith(m, ExitRefused, name + " makes " + std::to_string(cut.pages.size()) +
                                            " pages, more than the note reaches");
    return 0;
}

// Before an import replaces a data file: it must be writable, its place goes to the new
// header, and it is kept as the backup. 0, or the exit code after the message.
int keepOldFile(const std::string& dataPath, Messages m, int& winX, int& winY) {
    File old;
    if (int code = openToRead(dataPath, "data file", m, old)) return code;
    errno = 0;
    if (File writable(openFile(dataPath, "r+b")); !writable.f)
        return failWith(m, ExitFileError, "cannot write " + dataPath + ": " + reason());
    if (fileSize(old.f) < RecordSize || !seekTo(old.f, 0)) return 0;   // nothing worth keeping
    std::vector<int> n = recordNumbers(readRecordLine(old.f), 2);
    winX = n[0];
    winY = n[1];
    if (!backupNoteFile(dataPath, BackupKind::BeforeImport))
        return failWith(m, ExitFileError, "cannot keep " + dataPath + " as " +
                                              backupPathOf(dataPath) + "; nothing written");
    return 0;
}

}  // namespace

std::string repairedPathOf(const std::string& dataPath) {
    std::size_t slash = dataPath.find_last_of("\\/");
    std::size_t dot = dataPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return dataPath + ".repaired";
    return dataPath.substr(0, dot) + ".repaired" + dataPath.substr(dot);
}

int exportNotes(const std::string& dataPath, const std::string& outPath, const std::string& page,
                Messages m) {
    File data;
    if (int code = openToRead(dataPath, "data file", m, data)) return code;
    const long long pages = pagesIn(fileSize(data.f));
    long long first = 1, last = pages;
    if (!page.empty()) {
        int code = 0;
        first = last = pageNumber(page, pages, dataPath, m, code);
        if (code) return code;
    }
    std::vector<std::string> texts;
    for (long long k = first; k <= last; ++k) texts.push_back(readPageText(data.f, pageRecordOf(k)));
    if (std::ferror(data.f)) return failWith(m, ExitFileError, "cannot read " + dataPath);
    const std::string text = pages == 0 ? std::string() : textOfPages(texts);
    if (outPath.empty() || outPath == StandardStream) {
        m.out << text;
        m.out.flush();
        return m.out ? ExitDone : failWith(m, ExitFileError, "cannot write the text");
    }
    if (samePlace(outPath, dataPath) || samePlace(outPath, backupPathOf(dataPath)))
        return failWith(m, ExitRefused, "will not write the text over the data file " + outPath);
    return writeWhole(outPath, text, m);
}

int importNotes(const std::string& textPath, const std::string& dataPath,
                const ImportOptions& options, const NoteSystem& system, Messages m) {
    TextPages cut;
    if (int code = readTextPages(textPath, options, m, cut)) return code;
    std::error_code ec;
    if (fs::is_directory(fsPath(dataPath), ec))
        return failWith(m, ExitFileError, dataPath + " is a folder, not a data file");
    const bool replacing = fs::exists(fsPath(dataPath), ec);
    if (replacing && !options.force)
        return failWith(m, ExitRefused, dataPath + " exists; --force replaces it, keeping it as " +
                                            backupPathOf(dataPath) + " first");
    bool known = true;
    if (system.noteHolds && system.noteHolds(dataPath, known))
        return failWith(m, ExitRefused, "the note is running with " + dataPath +
                                            "; close it (Esc) and import again");
    int winX = system.centreX, winY = system.centreY;
    if (replacing)
        if (int code = keepOldFile(dataPath, m, winX, winY)) return code;
    std::string bytes = recordBytes({winX, winY, 1});
    for (const std::string& page : cut.pages) bytes += pageRecords(PageFirstCol, PageFirstRow, page);
    if (int code = writeWhole(dataPath, bytes, m)) return code;
    m.out << "wrote " << cut.pages.size() << (cut.pages.size() == 1 ? " page" : " pages")
          << " to " << dataPath;
    if (cut.replaced > 0) m.out << "; " << cut.replaced << " characters written as ?";
    if (replacing) m.out << "; the old file is kept as " << backupPathOf(dataPath);
    m.out << '\n';
    if (!known)
        m.err << "vintu-notes: no running note can be seen from here: make sure none had " << dataPath
              << " open, or it writes its page over the import when it ends.\n";
    return ExitDone;
}

int checkNotes(const std::string& dataPath, bool repair, Messages m) {
    File data;
    if (int code = openToRead(dataPath, "data file", m, data)) return code;
    const long long size = fileSize(data.f);
    const long long pages = pagesIn(size);
    m.out << dataPath << ": " << size << " bytes, " << pages << (pages == 1 ? " page" : " pages")
          << '\n';
    if (size == 0) {
        m.out << "empty: the note sets it up with its help page at its next start\n";
        return ExitDone;
    }
    Findings found;
    if (size < RecordSize) {
        found.damage.push_back("header: only " + std::to_string(size) + " of its " +
                               std::to_string(RecordSize) +
                               " bytes; the note would set the file up anew over them");
    } else {
        int winX = 0, winY = 0, page = 1;
        checkHeader(data.f, size, found, winX, winY, page);
        m.out << "header: the window at " << winX << ", " << winY << "; page "
              << (page - 1) / RecordsPerPage + 1 << " shown\n";
        for (long long k = 1; k <= pages; ++k) checkPage(data.f, size, k, found);
    }
    if (std::ferror(data.f)) return failWith(m, ExitFileError, "cannot read " + dataPath);
    for (const std::string& d : found.damage) m.out << d << '\n';
    if (found.damage.empty()) {
        m.out << "sound\n";
        return ExitDone;
    }
    m.out << "damaged: " << found.damage.size() << (found.damage.size() == 1 ? " fault" : " faults")
          << '\n';
    if (!repair) return ExitDamaged;
    if (size < RecordSize) {
        m.out << "nothing to repair: the file holds no page\n";
        return ExitDamaged;
    }
    const std::string copy = repairedPathOf(dataPath);
    if (int code = writeWhole(copy, found.repaired, m)) return code;
    m.out << "repaired copy: " << copy << '\n';
    return ExitDamaged;
}
