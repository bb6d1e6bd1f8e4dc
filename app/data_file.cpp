#include "app/data_file.h"

#include <cerrno>
#include <cstdio>

#include "os/file_services.h"
#include "records/file_identity.h"
#include "records/note_records.h"

namespace {

// The data file through the C runtime. Every write is flushed to the system at once, so that
// a kill loses nothing the note wrote; a failed write leaves no stdio state behind, because
// the store opens the file anew before its next write.
class SystemDataFile final : public DataFile {
public:
    explicit SystemDataFile(std::string path) : path_(std::move(path)) {}
    ~SystemDataFile() override { close(); }

    FileOpened open() override {
        close();
        watchFolder();
        std::FILE* handle = openForWriting();
        const bool forWriting = handle != nullptr;
        if (!handle) handle = openFile(path_, "rb");
        const bool missing = !handle && errno == ENOENT;
        use(handle, forWriting);
        if (handle) return forWriting ? FileOpened::ReadWrite : FileOpened::ReadOnly;
        return missing ? FileOpened::Missing : FileOpened::Refused;
    }

    bool reopenForWriting() override {
        watchFolder();
        std::FILE* fresh = openForWriting();
        if (!fresh) return false;
        close();
        use(fresh, true);
        return true;
    }

    bool isOpen() const override { return handle_ != nullptr; }
    bool writable() const override { return writable_; }

    void close() override {
        if (handle_) std::fclose(handle_);
        handle_ = nullptr;
        writable_ = false;
    }

    long long size() override { return fileSize(handle_); }

    std::string read(long long offset, std::size_t count) override {
        std::string bytes(count, '\0');
        if (handle_) std::fflush(handle_);   // what the runtime's buffer kept is dropped
        const std::size_t n = seekTo(handle_, offset) ? std::fread(bytes.data(), 1, count, handle_) : 0;
        bytes.resize(n);
        return bytes;
    }

    bool write(long long offset, std::string_view bytes) override {
        return writable_ && seekTo(handle_, offset) &&
               std::fwrite(bytes.data(), 1, bytes.size(), handle_) == bytes.size() &&
               std::fflush(handle_) == 0;
    }

    bool flush() override { return flushToDisk(handle_); }

    bool atPath() override { return handle_ && (!folder_.changed() || sameFileAt(handle_, path_)); }

private:
    // A file is made only where there is none, never over one that cannot be opened.
    std::FILE* openForWriting() {
        std::FILE* handle = openFile(path_, "r+b");
        if (!handle && errno == ENOENT) handle = openFile(path_, "w+b");
        return handle;
    }

    void use(std::FILE* handle, bool forWriting) {
        handle_ = handle;
        writable_ = handle && forWriting;
        if (handle) std::setvbuf(handle, buffer_, _IOFBF, sizeof buffer_);
    }

    // Watched before the file is opened, so that no change after the opening goes unseen.
    void watchFolder() {
        const std::string folder = folderOfDataFile(path_);
        folder_.watch(folder.empty() ? "." : folder);
        folder_.changed();
    }

    std::string path_;
    std::FILE* handle_ = nullptr;
    bool writable_ = false;
    FolderWatch folder_;
    char buffer_[8192];   // reads collect here; every write is flushed at once
};

}  // namespace

namespace {
DataFileMaker& maker() {
    static DataFileMaker made = nullptr;
    return made;
}
}  // namespace

void useDataFileMaker(DataFileMaker m) { maker() = m; }

std::unique_ptr<DataFile> makeDataFile(const std::string& path) {
    return maker() ? maker()(path) : makeSystemDataFile(path);
}

std::unique_ptr<DataFile> makeSystemDataFile(const std::string& path) {
    return std::make_unique<SystemDataFile>(path);
}
