// Whether a path still names the file that a program has open: another program may have
// renamed a new file over it (as sync clients and editors save), and writes to the open one
// would then reach a file that nobody reads any more.
#pragma once

#include <cstdio>
#include <string>

// True when the UTF-8 `path` names the very file `open` is (same volume, same file index or
// inode). False when it names another file, or none, or either cannot be looked at.
bool sameFileAt(std::FILE* open, const std::string& path);
