/*
 * Reduces a path to one spelling, then to a 32-bit hash and a printable name. canonicalNotePath
 * folds separators and case first, because the helpers after it look only for backslashes and a
 * lower-case "unc". It then drops the long prefix, sets the root aside and rebuilds the rest from
 * its resolved parts.
 */
#include "records/note_claim.h"

#include <cstdio>
#include <vector>

#include "os/os.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The root's length: "c:\" (or "c:" alone), "\\server\share", "\" or nothing.
std::size_t rootLength(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path.size() > 2 && path[2] == '\\' ? 3 : 2;
    if (path.rfind("\\\\", 0) != 0) return path.empty() || path[0] != '\\' ? 0 : 1;
    std::size_t server = path.find('\\', 2);
    if (server == std::string::npos) return path.size();
    std::size_t share = path.find('\\', server + 1);
    // For "\\srv\pub\a" the root is 9 characters, "\\srv\pub"; the backslash after it goes to the
    // rest.
    return share == std::string::npos ? path.size() : share;
}

std::string withoutLongPrefix(std::string path) {
    // Tested before the shorter prefix, which would match too and leave "unc\srv\pub".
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
        // Relative "a\..\..\b" gives "..\b"; under a root the surplus ".." is dropped, giving "b".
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
        // A share root needs a separator before the first part; "c:\" has one, and adding one to
        // "c:" would turn "c:a" into another path.
        if (!first || (!out.empty() && out.back() != '\\' && out.back() != ':')) out += '\\';
        out += part;
        first = false;
    }
    return out;
}

std::uint32_t noteClaimHash(const std::string& canonical) {
    std::uint32_t hash = 2166136261u;
    // Bytes are taken unsigned, so UTF-8 bytes above 127 are not sign-extended; the product wraps
    // at 32 bits.
    for (unsigned char c : canonical) hash = (hash ^ c) * 16777619u;
    return hash ? hash : 1;
}

std::string noteClaimName(std::uint32_t hash) {
    char name[32];
    std::snprintf(name, sizeof name, "vintu.note.%08lx", static_cast<unsigned long>(hash));
    return name;
}

std::string claimedNotePath(const std::string& path) { return canonicalNotePath(systemNameOf(path)); }
