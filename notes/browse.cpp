#include "notes/browse.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "display/cp437.h"
#include "notes/page_text.h"
#include "records/note_records.h"
#include "records/page_reader.h"
#include "records/utf8.h"

namespace fs = std::filesystem;

namespace {

int failWith(Messages m, int code, const std::string& message) {
    m.err << "vintu-notes: " << message << '\n';
    return code;
}

// The data file opened to read; null after the message, with `code` set.
std::FILE* openData(const std::string& path, Messages m, int& code) {
    const fs::path where(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    if (!fs::exists(where, ec)) code = failWith(m, ExitFileError, "no data file " + path);
    else if (fs::is_directory(where, ec))
        code = failWith(m, ExitFileError, path + " is a folder, not a data file");
    if (code) return nullptr;
    errno = 0;
    std::FILE* f = openFile(path, "rb");
    if (!f) code = failWith(m, ExitFileError, "cannot read " + path + ": " + std::strerror(errno));
    return f;
}

// Page k's 14 lines as export writes them.
std::vector<std::string> pageLines(std::FILE* f, long long k) {
    const std::string text = textOfPages({readPageText(f, pageRecordOf(k))});
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

std::u32string unicodeOf(const std::string& utf8) {
    std::u32string text;
    for (std::size_t pos = 0; pos < utf8.size();) text += decodeUtf8(utf8, pos);
    return text;
}

// The page the note shows first: the header's, where the file holds it, else page 1.
long long shownPage(std::FILE* f, long long size) {
    if (!seekTo(f, 0)) return 1;
    const int record = recordNumbers(readRecordLine(f), 3)[2];
    return heldPage(record, size) ? (record - 1) / RecordsPerPage + 1 : 1;
}

// Closes the file, and turns a read error into the exit code after the message.
int finish(std::FILE* f, const std::string& dataPath, Messages m, int code) {
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) return failWith(m, ExitFileError, "cannot read " + dataPath);
    m.out.flush();
    return m.out ? code : failWith(m, ExitFileError, "cannot write the text");
}

}  // namespace

std::u32string foldedCase(std::u32string text) {
    for (char32_t& c : text)
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
    return text;
}

int findNotes(const std::string& text, const std::string& dataPath, bool ignoreCase, Messages m) {
    int code = 0;
    std::FILE* f = openData(dataPath, m, code);
    if (!f) return code;
    const auto comparable = [&](const std::string& s) {
        return ignoreCase ? foldedCase(unicodeOf(s)) : unicodeOf(s);
    };
    const std::u32string wanted = comparable(text);
    bool found = false;
    const long long pages = pagesIn(fileSize(f));
    for (long long k = 1; k <= pages && !std::ferror(f); ++k) {
        const std::vector<std::string> lines = pageLines(f, k);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (comparable(lines[i]).find(wanted) == std::u32string::npos) continue;
            m.out << k << ':' << i + 1 << ':' << lines[i] << '\n';
            found = true;
        }
    }
    return finish(f, dataPath, m, found ? ExitDone : ExitNotFound);
}

int listNotes(const std::string& dataPath, Messages m) {
    int code = 0;
    std::FILE* f = openData(dataPath, m, code);
    if (!f) return code;
    const long long size = fileSize(f);
    const long long pages = pagesIn(size);
    const long long shown = shownPage(f, size);
    const int width = static_cast<int>(std::to_string(pages).size());
    for (long long k = 1; k <= pages && !std::ferror(f); ++k) {
        std::string first;
        for (const std::string& line : pageLines(f, k)) {
            const std::size_t text = line.find_first_not_of(' ');
            if (first.empty() && text != std::string::npos) first = line.substr(text);
        }
        const std::string number = std::to_string(k);
        m.out << (k == shown ? '*' : ' ') << ' ' << std::string(width - number.size(), ' ')
              << number << (first.empty() ? "" : "  " + first) << '\n';
    }
    return finish(f, dataPath, m, ExitDone);
}
