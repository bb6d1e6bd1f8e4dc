// The system's data file with openings, writes and flushes that fail while told to, as on a
// file another program holds, a file made immutable or a full disk: for the store's tests and
// the data file's fuzzer, which hand it to a PageStore themselves or to the note through
// useDataFileMaker.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_file.h"

struct FileFaults {
    bool writes = false;    // every write fails while set
    bool flushes = false;   // every flush fails while set
    bool opens = false;     // every opening is refused while set, as when another program
                            // holds the file with no sharing
    int writeCalls = 0;     // the writes asked for, failed or not
    // Where set, every read of a whole page record (a cursor record and 14 lines, as the note
    // loads a page to show it) goes here as it was read.
    std::vector<std::string>* pagesRead = nullptr;
};

class FaultyFile final : public DataFile {
public:
    static constexpr std::size_t PageRecordBytes = 15 * 24;

    FaultyFile(const std::string& path, FileFaults& faults)
        : real_(makeSystemDataFile(path)), faults_(faults) {}

    FileOpened open() override {
        if (!faults_.opens) return real_->open();
        real_->close();
        return FileOpened::Refused;
    }
    bool reopenForWriting() override { return !faults_.opens && real_->reopenForWriting(); }
    void close() override { real_->close(); }
    long long size() override { return real_->size(); }
    std::string read(long long offset, std::size_t count) override {
        std::string bytes = real_->read(offset, count);
        if (faults_.pagesRead && count == PageRecordBytes) faults_.pagesRead->push_back(bytes);
        return bytes;
    }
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
