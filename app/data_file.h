// The page store's file seam: the bytes of the one data file at one path. The note's file is
// the system's (makeSystemDataFile); a test puts a DataFile of its own in its place to make
// writes and flushes fail. Called by the application thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

enum class FileOpened {
    ReadWrite,   // open for reading and writing, what it held kept (or made new where none was)
    ReadOnly,    // open for reading only: it could not be opened for writing
    Missing,     // there is no file and none could be made
    Refused,     // a file exists that could not be opened at all (another program holds it)
};

class DataFile {
public:
    virtual ~DataFile() = default;
    // Opens the file at the path, in place of any file open before: for reading and writing,
    // made new only where there is none, never emptied; else for reading only.
    virtual FileOpened open() = 0;
    // Opens the path anew for reading and writing (made new only where there is none). On
    // success that file replaces the open one; otherwise the open one stays as it was.
    virtual bool reopenForWriting() = 0;
    virtual void close() = 0;
    virtual long long size() = 0;   // 0 without a file
    // Up to `count` bytes from `offset` as the system holds them now, not as any read buffer
    // kept them (another program may have written them since); fewer where the file ends.
    virtual std::string read(long long offset, std::size_t count) = 0;
    // Every byte handed to the system, or false.
    virtual bool write(long long offset, std::string_view bytes) = 0;
    // What was written is on the disk, not only in the system's cache.
    virtual bool flush() = 0;
    // False when the path may name another file than the open one (another program renamed a
    // file over it or deleted it). Cheap while nothing changed the names in the folder.
    virtual bool atPath() = 0;
};

// The data file at `path`: the system's, or what the maker that a test gave makes.
std::unique_ptr<DataFile> makeDataFile(const std::string& path);
std::unique_ptr<DataFile> makeSystemDataFile(const std::string& path);
// Tests only: the files of every later opening come from `maker` (null: the system's again).
using DataFileMaker = std::unique_ptr<DataFile> (*)(const std::string& path);
void useDataFileMaker(DataFileMaker maker);
