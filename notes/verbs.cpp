#include "notes/verbs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <system_error>
#include <vector>

#include "notes/interruption.h"
#include "notes/page_text.h"
#include "os/os.h"
#include "records/backup.h"
#include "records/note_records.h"
#include "records/page_reader.h"
#include "records/rescue_files.h"
#include "records/whole_file.h"

namespace fs = std::filesystem;

namespace {

constexpr char Prefix[] = "vintu-notes: ";
constexpr char StandardStream[] = "-";   // as a file name: standard input or output
// The last page the note reaches: page k's record is 15k - 14.
constexpr long long LastPage = pageOfRecord(LastReachableRecord);

fs::path fsPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string reason() { return std::strerror(errno); }

// The message for a file that openFile could not open: `doing` it ("cannot read") and why.
std::string cannotOpen(const std::string& doing, const std::string& path) {
    if (openFoundFileHeld()) return path + " is open in another program; close it there first";
    return doing + " " + path + ": " + reason();
}

// Every byte of an open file; false on a read error.
bool readAll(std::FILE* f, std::string& bytes) {
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    return !std::ferror(f);
}

std::string tempOf(const std::string& path) { return path + TempSuffix; }

// The message for a copy that was not kept: why, where it was told.
int notWritten(Messages m, const std::string& path, const WholeFile& file) {
    std::string why = file.error() ? std::string(": ") + std::strerror(file.error()) : "";
    return failWith(m, ExitFileError, "cannot write " + path + why + "; nothing written");
}

// Writes `bytes` as the file `path` as a WholeFile: kept only when whole.
int writeWhole(const std::string& path, const std::string& bytes, Messages m) {
    WritingFile writing;
    WholeFile file(path, tempOf(path));
    if (file.opened() && file.write(bytes) && !stopAsked() && file.keep(true)) return 0;
    return stopAsked() ? ExitFileError : notWritten(m, path, file);
}

// Both paths name one existing file, by the system seam's own identity of a file.
bool samePlace(const std::string& a, const std::string& b) {
    FileIdentity first, second;
    return identityAt(a, first) && identityAt(b, second) && first == second;
}

// A page number from 1 to `pages`, given as text; 0 after the message.
long long pageFromText(const std::string& text, long long pages, const std::string& dataPath,
                     Messages m, int& code) {
    bool digits = !text.empty() && text.size() <= 18 &&
                  std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    long long page = digits ? std::stoll(text) : 0;
    if (page >= 1 && page <= pages) return page;
    code = failWith(m, ExitRefused, "no page " + text + " in " + dataPath + ", which holds " +
                                        std::to_string(pages) + (pages == 1 ? " page" : " pages"));
    return 0;
}

// Says each damaged record as it is found, and counts them.
struct Report {
    std::ostream& out;
    long long faults = 0;
    void operator()(const std::string& damage) {
        out << damage << '\n';
        ++faults;
    }
};

std::string lineDamage(std::string_view line) {
    std::string found;
    int count = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!cellCannotHold(static_cast<unsigned char>(line[i]))) continue;
        if (count++ == 0)
            found = "control byte " + std::to_string(int(line[i])) + " at column " +
                    std::to_string(i + 1) + ", which the note cannot show";
    }
    if (count > 1) found += " (and " + std::to_string(count - 1) + " more)";
    return found;
}

void checkHeader(const HeaderRead& h, Report& report) {
    if (h.bytes != recordBytes({h.winX, h.winY, h.pageRecord}))
        report("header: not as the note writes it; it reads as " + std::to_string(h.winX) + " " +
               std::to_string(h.winY) + " " + std::to_string(h.pageRecord));
    if (!h.pageOnFile)
        report("header: record " + std::to_string(h.pageRecord) +
               " is not the start of a page in the file; the note shows page 1");
}

void checkCursor(const std::string& where, const PageRead& page, Report& report) {
    if (page.cursorBytes != recordBytes({page.readCol, page.readRow}))
        report(where + ", cursor record: not as the note writes it; it reads as " +
               std::to_string(page.readCol) + " " + std::to_string(page.readRow));
    else if (!onPage(page.readCol, page.readRow) && !(page.readCol == 0 && page.readRow == 0))
        report(where + ", cursor record: the caret at column " + std::to_string(page.readCol) +
               ", row " + std::to_string(page.readRow) +
               " lies outside the page; the note puts it at column 3, row 2");
}

void checkPage(long long k, const PageRead& page, Report& report) {
    const std::string where = "page " + std::to_string(k);
    if (!page.whole())
        report(where + ": the file ends after " + std::to_string(page.bytesOnFile) + " of its " +
               std::to_string(PageBytes) + " bytes");
    checkCursor(where, page, report);
    for (int line = 0; line < LinesPerPage; ++line) {
        std::string found = lineDamage(std::string_view(page.lines).substr(line * LineLength, LineLength));
        if (!found.empty()) report(where + ", line " + std::to_string(line + 1) + ": " + found);
    }
}

// Reports every page's damage, a page at a time; false when a read fails.
bool checkPages(std::FILE* f, long long size, Report& report) {
    PageStream pages(f, size);
    long long k = 0;
    for (std::string_view bytes; pages.next(bytes);) checkPage(++k, pageFromBytes(bytes), report);
    return !pages.failed();
}

// Writes the file as the note shows and would save it, a page at a time, as `copy`.
int writeRepaired(std::FILE* f, long long size, const std::string& copy, const NoteSystem& system,
                  Messages m) {
    WritingFile writing;
    WholeFile file(copy, tempOf(copy));
    file.write(savedHeader(readHeaderRecord(f, size), system.centreX, system.centreY));
    PageStream pages(f, size);
    for (std::string_view bytes; file.opened() && !stopAsked() && pages.next(bytes);)
        if (!file.write(savedPage(pageFromBytes(bytes)))) break;
    if (stopAsked()) return ExitFileError;   // the copy goes; the program ends as interrupted
    if (pages.failed()) return failWith(m, ExitFileError, "cannot read the data file again");
    if (!file.keep(true)) return notWritten(m, copy, file);
    return 0;
}

// What the user can do about a text that does not fit, after its message.
std::string remedyFor(TextFault fault) {
    if (fault == TextFault::LongLine) return " (--wrap breaks it at a blank)";
    if (fault == TextFault::UnknownCharacter) return " (--replace writes ? for it)";
    return "";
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
        return failWith(m, ExitRefused, name + ", " + cut.error + remedyFor(cut.fault));
    if (static_cast<long long>(cut.pages.size()) > LastPage)
        return failWith(m, ExitRefused, name + " makes " + std::to_string(cut.pages.size()) +
                                            " pages, more than the note reaches");
    return 0;
}

// Before an import replaces a data file: it must be writable, its window's place and the page
// it shows go to the new header, and it is kept as the backup. 0, or the exit code after the
// message.
int keepOldFile(const std::string& dataPath, Messages m, int& winX, int& winY, long long& shown) {
    File old;
    if (int code = openToRead(dataPath, "data file", m, old)) return code;
    errno = 0;
    if (File writable(openFile(dataPath, "r+b")); !writable.f)
        return failWith(m, ExitFileError, cannotOpen("cannot write", dataPath));
    const long long size = fileSize(old.f);
    if (size < RecordSize) return 0;   // nothing worth keeping
    const HeaderRead header = readHeaderRecord(old.f, size);
    winX = header.winX;
    winY = header.winY;
    shown = pageOfRecord(header.shownRecord);
    WritingFile writing;
    if (!backupNoteFile(dataPath, BackupKind::BeforeImport))
        return failWith(m, ExitFileError, "cannot keep " + dataPath + " as " +
                                              importBackupPathOf(dataPath) + "; nothing written");
    return 0;
}

bool namedAsNotesFile(const std::string& path) {
    std::string name = path.substr(folderOfDataFile(path).size());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == DataFileName;
}

// A rescue's own bytes tell whether the note will take it whole.
void sayRescue(const RescueFile& rescue, std::ostream& out) {
    out << "rescue file: " << rescue.path;
    if (rescue.kind == RescueFile::Kind::Unnamed) {
        out << " names no data file (an older vintu left it): the note does not add it; "
            << "read it with vintu-notes export\n";
        return;
    }
    File file;
    std::string bytes;
    if (rescue.kind == RescueFile::Kind::Own && (file.f = openFile(rescue.path, "rb"))) {
        bytes.resize(static_cast<std::size_t>(std::max(0LL, fileSize(file.f))));
        if (std::fread(bytes.data(), 1, bytes.size(), file.f) != bytes.size()) bytes.clear();
    }
    if (rescue.kind == RescueFile::Kind::Own && wholeRescue(bytes)) {
        const std::size_t pages = (bytes.size() - RecordSize) / PageBytes;
        out << (pages == 1 ? " holds a page" : " holds " + std::to_string(pages) + " pages")
            << " that an exit could not save; the note adds "
            << (pages == 1 ? "it as a new last page" : "them as new last pages") << " at its next start\n";
        return;
    }
    out << " is damaged: the note keeps it aside and never adds it; read it with vintu-notes "
        << "export\n";
}

// What lies beside the file that the user should know of: a page an exit could not save, kept
// in a rescue file until the next start adds it; a backup that starts no longer renew.
void sayWhatLiesBeside(const std::string& dataPath, long long size, std::ostream& out) {
    std::error_code ec;
    for (const RescueFile& rescue : rescuesOf(dataPath)) sayRescue(rescue, out);
    if (size <= StartBackupLimit || !namedAsNotesFile(dataPath)) return;
    const std::string backup = backupPathOf(dataPath);
    out << "backup: " << (fs::exists(fsPath(backup), ec) ? backup + " is older than the file"
                                                           : std::string("none"))
        << ": a start makes no backup of a file over " << (StartBackupLimit >> 20)
        << " MiB; keep a copy of it yourself\n";
}

// What check says after the report, and the repaired copy where it is asked for.
int checkVerdict(std::FILE* f, long long size, const std::string& dataPath, bool repair,
                 long long faults, const NoteSystem& system, Messages m) {
    if (faults == 0) {
        // Said, so that a copy over the file that --repair was to write is not looked for.
        m.out << (repair ? "sound: no repaired copy written, none is needed\n" : "sound\n");
        return ExitDone;
    }
    m.out << "damaged: " << faults << (faults == 1 ? " fault" : " faults") << '\n';
    if (!repair) return ExitDamaged;
    if (size < RecordSize) {
        m.out << "nothing to repair: the file holds no page\n";
        return ExitDamaged;
    }
    const std::string copy = repairedPathOf(dataPath);
    if (int code = writeRepaired(f, size, copy, system, m)) return code;
    m.out << "repaired copy: " << copy << '\n';
    return ExitDamaged;
}

// Hands the text of every page, or of page `only` when it is not 0, to `emit` in pieces of
// some 64 KiB, a page read at a time; false when a read fails or `emit` does.
bool exportText(std::FILE* f, long long size, long long only,
                const std::function<bool(std::string_view)>& emit) {
    constexpr std::size_t Piece = 1 << 16;
    std::string text;
    if (only > 0) {
        appendPageText(text, readPageAt(f, pageRecordOf(only)).lines, true);
        return !std::ferror(f) && emit(text);
    }
    PageStream pages(f, size);
    bool first = true;
    for (std::string_view bytes; pages.next(bytes); first = false) {
        appendPageText(text, pageFromBytes(bytes).lines, first);
        if (text.size() >= Piece && !emit(text)) return false;
        if (text.size() >= Piece) text.clear();
    }
    return !pages.failed() && (text.empty() || emit(text));
}

// A record as the note writes a header or cursor record: numbers and blanks, then CR LF; or
// 24 NUL bytes, as a write past the end of a file that another program cut short leaves them.
bool recordShaped(std::string_view record) {
    if (record.size() == RecordSize && record.find_first_not_of('\0') == std::string_view::npos)
        return true;
    if (record.size() != RecordSize || record.substr(RecordTextLength) != RecordEnd) return false;
    const std::string_view text = record.substr(0, RecordTextLength);
    return text.find_first_of("0123456789") != std::string_view::npos &&
           text.find_first_not_of("0123456789- ") == std::string_view::npos;
}

// A file the note could have written: empty, or its header or its first page's cursor record
// shaped as the note writes them. A text, a picture or a program is none.
bool looksLikeDataFile(std::FILE* f, long long size) {
    if (size == 0) return true;
    char start[2 * RecordSize] = {};
    const std::size_t read = seekTo(f, 0) ? std::fread(start, 1, sizeof start, f) : 0;
    const std::string_view bytes(start, read);
    const bool shaped = recordShaped(bytes.substr(0, RecordSize)) ||
                        (read > RecordSize && recordShaped(bytes.substr(RecordSize)));
    return seekTo(f, 0) && shaped;
}

}  // namespace

int failWith(Messages m, int code, const std::string& message) {
    m.err << Prefix << message << '\n';
    return code;
}

int openToRead(const std::string& path, const char* what, Messages m, File& file) {
    std::error_code ec;
    if (!fs::exists(fsPath(path), ec)) return failWith(m, ExitFileError, "no " + std::string(what) + " " + path);
    if (fs::is_directory(fsPath(path), ec))
        return failWith(m, ExitFileError, path + " is a folder, not a " + what);
    errno = 0;
    file.f = openFile(path, "rb");
    if (!file.f) return failWith(m, ExitFileError, cannotOpen("cannot read", path));
    return 0;
}

int openDataFile(const std::string& path, Messages m, File& file) {
    if (int code = openToRead(path, "data file", m, file)) return code;
    if (!looksLikeDataFile(file.f, fileSize(file.f)))
        return failWith(m, ExitFileError, path + " is not a vintu data file");
    return 0;
}

int textWritten(bool read, const std::string& dataPath, Messages m, int done) {
    m.out.flush();
    if (!read) return failWith(m, ExitFileError, "cannot read " + dataPath);
    return m.out ? done : failWith(m, ExitFileError, "cannot write the text");
}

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
    if (int code = openDataFile(dataPath, m, data)) return code;
    const long long size = fileSize(data.f);
    long long only = 0;
    if (!page.empty()) {
        int code = 0;
        if (only = pageFromText(page, pagesIn(size), dataPath, m, code); code) return code;
    }
    if (outPath.empty() || outPath == StandardStream) {
        const bool read = exportText(data.f, size, only, [&](std::string_view text) {
            return bool(m.out.write(text.data(), static_cast<std::streamsize>(text.size())));
        });
        return textWritten(read, dataPath, m);
    }
    if (samePlace(outPath, dataPath) || samePlace(outPath, backupPathOf(dataPath)))
        return failWith(m, ExitRefused, "will not write the text over the data file " + outPath);
    WritingFile writing;
    WholeFile file(outPath, tempOf(outPath));
    if (!file.opened()) return notWritten(m, outPath, file);
    const auto write = [&](std::string_view text) { return !stopAsked() && file.write(text); };
    if (!exportText(data.f, size, only, write)) {
        if (stopAsked()) return ExitFileError;   // the copy goes; the program ends as interrupted
        return std::ferror(data.f) ? failWith(m, ExitFileError, "cannot read " + dataPath)
                                   : notWritten(m, outPath, file);
    }
    return file.keep(true) ? ExitDone : notWritten(m, outPath, file);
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
                                            importBackupPathOf(dataPath) + " first");
    bool known = true;
    if (system.noteHolds && system.noteHolds(dataPath, known))
        return failWith(m, ExitRefused, "the note is running with " + dataPath +
                                            "; close it (Esc) and import again");
    int winX = system.centreX, winY = system.centreY;
    long long shown = 1;
    if (replacing)
        if (int code = keepOldFile(dataPath, m, winX, winY, shown)) return code;
    shown = std::clamp<long long>(shown, 1, static_cast<long long>(cut.pages.size()));
    std::string bytes = recordBytes({winX, winY, static_cast<int>(pageRecordOf(shown))});
    for (const std::string& page : cut.pages) bytes += pageRecords(PageFirstCol, PageFirstRow, page);
    if (int code = writeWhole(dataPath, bytes, m)) return code;
    m.out << "wrote " << cut.pages.size() << (cut.pages.size() == 1 ? " page" : " pages")
          << " to " << dataPath;
    if (cut.replaced > 0)
        m.out << "; " << cut.replaced << (cut.replaced == 1 ? " character" : " characters")
              << " written as ?";
    if (replacing) m.out << "; the old file is kept as " << importBackupPathOf(dataPath);
    m.out << '\n';
    for (const LongTextPage& p : cut.longPages)
        m.err << Prefix << "page " << p.textPage << " of the text has more than " << LinesPerPage
              << " lines: the rest of it went to page " << p.restPage
              << ", and every later page is one further\n";
    if (!known)
        m.err << Prefix << "no running note can be seen from here: make sure none had " << dataPath
              << " open, or it writes its page over the import when it ends.\n";
    return ExitDone;
}

int checkNotes(const std::string& dataPath, bool repair, Messages m, const NoteSystem& system) {
    File data;
    if (int code = openToRead(dataPath, "data file", m, data)) return code;
    const long long size = fileSize(data.f);
    const long long pages = pagesIn(size);
    m.out << dataPath << ": " << size << " bytes, " << pages << (pages == 1 ? " page" : " pages")
          << '\n';
    sayWhatLiesBeside(dataPath, size, m.out);
    if (size == 0) {
        m.out << "empty: the note sets it up with its help page at its next start\n";
        return ExitDone;
    }
    Report report{m.out};
    if (size < RecordSize) {
        report("header: only " + std::to_string(size) + " of its " + std::to_string(RecordSize) +
               " bytes; the note would set the file up anew over them");
    } else {
        const HeaderRead header = readHeaderRecord(data.f, size);
        m.out << "header: the window at " << header.winX << ", " << header.winY << "; page "
              << pageOfRecord(header.shownRecord) << " shown\n";
        checkHeader(header, report);
        if (!checkPages(data.f, size, report)) return failWith(m, ExitFileError, "cannot read " + dataPath);
    }
    return checkVerdict(data.f, size, dataPath, repair, report.faults, system, m);
}
