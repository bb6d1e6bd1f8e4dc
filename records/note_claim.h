// The claim on a data file, named from the file's canonical path, so that every spelling of one
// file gives one claim: a running note marks its window with the claim's hash, and a second
// start finds that window by it (display/win32/single_instance.cpp). The lock itself is the
// data file's own (os/os.h), which no name can take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The path in one spelling: forward slashes as backslashes, a "\\?\" prefix dropped ("\\?\UNC\"
// as "\\"), empty and "." parts left out, each ".." taking away the part before it (never the
// root: a drive "c:\", a share "\\server\share" or a leading "\"), no trailing separator, and
// ASCII letters in lower case. A relative path stays relative, with its leading ".." parts.
std::string canonicalNotePath(std::string_view path);

// The canonical path of the file that `path` names on this system: canonicalNotePath of the
// name the system gives it (os/os.h's systemNameOf).
std::string claimedNotePath(const std::string& path);

// FNV-1a over the canonical path. Never 0, so that 0 can mean "no claim".
std::uint32_t noteClaimHash(const std::string& canonical);

// The claim's printable name for a hash. No object of this name is made: another program may
// hold one of any kind, and it changes nothing.
std::string noteClaimName(std::uint32_t hash);
