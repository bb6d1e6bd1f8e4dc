#include "records/note_claim.h"

#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "records/note_records.h"
#include "records/utf8.h"
#endif

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The root's length: "c:\" (or "c:" alone), "\\server\share", "\" or nothing.
std::size_t rootLength(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path.size() > 2 && path[2] == '\\' ? 3 : 2;
    if (path.rfind("\\\\", 0) != 0) return path.empty() || path[0] != '\\' ? 0 : 1;
    std::size_t server = path.find('\\', 2);
    if (server == std::string::npos) return path.size();
    std::size_t share = path.find('\\', server + 1);
    return share == std::string::npos ? path.size() : share;
}

std::string withoutLongPrefix(std::string path) {
    if (path.rfind("\\\\?\\unc\\", 0) == 0) return "\\\\" + path.substr(8);
    if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

// The parts after the root, with "." and ".." worked out.
std::vector<std::string> resolvedParts(const std::string& rest, bool rooted) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('\\', start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") parts.pop_back();
        else if (part != ".." || !rooted) parts.push_back(part);
    }
    return parts;
}

}  // namespace

std::string canonicalNotePath(std::string_view given) {
    std::string path(given);
    for (char& c : path) {
        if (isSeparator(c)) c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    path = withoutLongPrefix(path);
    std::size_t root = rootLength(path);
    std::string out = path.substr(0, root);
    bool first = true;
    for (const std::string& part : resolvedParts(path.substr(root), root > 0)) {
        if (!first || (!out.empty() && out.back() != '\\' && out.back() != ':')) out += '\\';
        out += part;
        first = false;
    }
    return out;
}

std::uint32_t noteClaimHash(const std::string& canonical) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : canonical) hash = (hash ^ c) * 16777619u;
    return hash ? hash : 1;
}

std::string noteClaimName(std::uint32_t hash) {
    char name[32];
    std::snprintf(name, sizeof name, "vintu.note.%08lx", static_cast<unsigned long>(hash));
    return name;
}

#ifdef _WIN32
namespace {

std::wstring fullPathOf(const std::wstring& path) {
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) return path;
    full.resize(n);
    return full;
}

// The name the system gives the opened file or folder, links followed; empty when it cannot
// be opened.
std::wstring finalPathOf(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return L"";
    std::wstring final(32768, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    final.resize(n > 0 && n < final.size() ? n : 0);
    return final;
}

// A file that does not exist yet is named by its folder's final path and its own name.
std::wstring systemPathOf(const std::wstring& path) {
    std::wstring full = fullPathOf(path);
    std::wstring final = finalPathOf(full);
    if (!final.empty()) return final;
    std::size_t slash = full.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return full;
    std::wstring folder = finalPathOf(full.substr(0, slash + 1));
    return folder.empty() ? full : folder + L"\\" + full.substr(slash + 1);
}

}  // namespace

std::string claimedNotePath(const std::string& path) {
    std::wstring system = systemPathOf(wideFromUtf8(path));
    std::wstring folded(system.size(), L'\0');
    int n = LCMapStringW(LOCALE_INVARIANT, LCMAP_LOWERCASE, system.data(),
                         static_cast<int>(system.size()), folded.data(), static_cast<int>(folded.size()));
    return canonicalNotePath(utf8FromWide((n > 0 ? folded : system).c_str()));
}
#else
std::string claimedNotePath(const std::string& path) { return canonicalNotePath(path); }
#endif
