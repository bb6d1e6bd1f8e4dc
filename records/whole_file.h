// A new file that is kept only when it is whole. It is written under a temporary name; every
// write, the flush and the close are checked, and then the size on disk is compared with the
// bytes meant, since a C runtime's close can report success after a flush that failed for a
// full disk. Only a whole copy is renamed into place; any other is deleted, so that it never
// replaces an older file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class WholeFile {
public:
    // Opens `temp` to write, in place of anything it held.
    WholeFile(std::string path, std::string temp);
    ~WholeFile();   // deletes the temporary file unless it was kept
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool opened() const { return f_ != nullptr; }
    // False, and every later write ignored, once a write has failed.
    bool write(std::string_view bytes);
    // Flushes and closes the copy, checks its size on disk and renames it over the path (on the
    // disk before it returns with `writeThrough`). False, with the copy deleted, when it is not
    // whole or cannot be renamed.
    bool keep(bool writeThrough);
    // The errno of the first failure; 0 when none was told.
    int error() const { return error_; }

private:
    void fail();

    std::string path_, temp_;
    std::FILE* f_ = nullptr;
    long long written_ = 0;
    bool ok_ = false;
    bool kept_ = false;
    int error_ = 0;
};
