// The files of the records and their copies, opened, measured and renamed by UTF-8 paths on
// every system (wide at the system on Windows, so that any folder name serves).
#pragma once

#include <cstdio>
#include <string>

std::FILE* openFile(const std::string& path, const char* mode);
bool removeFile(const std::string& path);
// Renames `from` over `to`, replacing it where it exists; with `writeThrough`, on the disk
// before it returns.
bool replaceFile(const std::string& from, const std::string& to, bool writeThrough);
// False when there is no file or the place cannot be reached; nothing may be written then.
bool seekTo(std::FILE* f, long long offset);
long long fileSize(std::FILE* f);   // 0 without a file
