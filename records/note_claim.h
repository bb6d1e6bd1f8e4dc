// The name of the one-instance lock on a data file: the note holds a named mutex of this name
// while it runs (display/win32/single_instance.cpp); vintu-notes looks for it before an import.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

// FNV-1a over the path as Windows compares it: letters in either case, either slash. Never 0.
inline std::uint32_t noteClaimHash(const std::string& path) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : path) {
        unsigned char folded = c == '/' ? '\\' : static_cast<unsigned char>(std::tolower(c));
        hash = (hash ^ folded) * 16777619u;
    }
    return hash ? hash : 1;
}

inline std::string noteClaimName(std::uint32_t hash) {
    char name[32];
    std::snprintf(name, sizeof name, "vintu.note.%08lx", static_cast<unsigned long>(hash));
    return name;
}
