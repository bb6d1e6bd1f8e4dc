// The one-instance lock on a data file: the note holds a named mutex of this name while it runs
// (display/win32/single_instance.cpp); vintu-notes looks for it before an import. Both name it
// from the file's canonical path, so every spelling of one file gives one lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The path in one spelling: forward slashes as backslashes, a "\\?\" prefix dropped ("\\?\UNC\"
// as "\\"), empty and "." parts left out, each ".." taking away the part before it (never the
// root: a drive "c:\", a share "\\server\share" or a leading "\"), no trailing separator, and
// ASCII letters in lower case. A relative path stays relative, with its leading ".." parts.
std::string canonicalNotePath(std::string_view path);

// The canonical path of the file that `path` names on this system. On Windows the path is made
// whole and links are followed, as the system names the opened file (or its folder, when the
// file does not exist yet), and every letter is folded; elsewhere it is canonicalNotePath.
std::string claimedNotePath(const std::string& path);

// FNV-1a over the canonical path. Never 0, so that 0 can mean "no claim".
std::uint32_t noteClaimHash(const std::string& canonical);

// The name of the lock for a claim's hash.
std::string noteClaimName(std::uint32_t hash);
