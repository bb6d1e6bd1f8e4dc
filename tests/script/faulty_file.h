// The system's data file with writes and flushes that fail while told to, as on a file made
// immutable or a full disk: for the store's tests and the data file's fuzzer, which hand it to
// a PageStore themselves or to the note through useDataFileMaker.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/data_file.h"

struct FileFaults {
    bool writes = false;    // every write fails while set
    bool flushes = false;   // every flush fails while set
    int writeCalls = 0;     // the writes asked for, failed or not
};

class FaultyFile final : public DataFile {
public:
    FaultyFile(const std::string& path, FileFaults& faults)
        : real_(makeSystemDataFile(path)), faults_(faults) {}

    FileOpened open() override { return real_->open(); }
    bool reopenForWriting() override { return real_->reopenForWriting(); }
    void close() override { real_->close(); }
    long long size() override { return real_->size(); }
    std::string read(long long offset, std::size_t count) override { return real_->read(offset, count); }
    bool write(long long offset, std::string_view bytes) override {
        ++faults_.writeCalls;
        return !faults_.writes && real_->write(offset, bytes);
    }
    bool flush() override { return !faults_.flushes && real_->flush(); }
    bool atPath() override { return real_->atPath(); }

private:
    std::unique_ptr<DataFile> real_;
    FileFaults& faults_;
};
