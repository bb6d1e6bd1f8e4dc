/*
 * Writes bytes to a temporary file and moves it over the real path only when nothing failed. ok_
 * carries a failure from the constructor through write to keep, and f_ turns null once the file is
 * closed, so the destructor closes and deletes only what keep has not dealt with.
 */
#include "records/whole_file.h"

#include <cerrno>
#include <utility>

#include "os/file_services.h"

namespace {

// The size of the file on disk, read anew; -1 when it cannot be opened.
long long sizeOnDisk(const std::string& path) {
    std::FILE* f = openFile(path, "rb");
    if (!f) return -1;
    const long long size = fileSize(f);
    std::fclose(f);
    return size;
}

}  // namespace

WholeFile::WholeFile(std::string path, std::string temp) : path_(std::move(path)), temp_(std::move(temp)) {
    errno = 0;
    f_ = openFile(temp_, "wb");
    ok_ = f_ != nullptr;
    if (!ok_) error_ = errno;
}

WholeFile::~WholeFile() {
    if (!f_) return;
    std::fclose(f_);
    removeFile(temp_);
}

void WholeFile::fail() {
    if (ok_ && error_ == 0) error_ = errno;
    ok_ = false;
}

bool WholeFile::write(std::string_view bytes) {
    if (!ok_) return false;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) fail();
    written_ += static_cast<long long>(bytes.size());
    return ok_;
}

bool WholeFile::keep(bool writeThrough) {
    if (!f_) return false;
    errno = 0;
    if (ok_ && std::fflush(f_) != 0) fail();
    errno = 0;
    if (std::fclose(f_) != 0) fail();
    f_ = nullptr;
    // No call reported this shortfall, so errno has nothing to tell and a full disk is named as
    // the cause.
    if (ok_ && sizeOnDisk(temp_) != written_) {
        error_ = ENOSPC;
        ok_ = false;
    }
    kept_ = ok_ && replaceFile(temp_, path_, writeThrough);
    if (!kept_) removeFile(temp_);
    return kept_;
}
