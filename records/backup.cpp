#include "records/backup.h"

#include <cstdio>
#include <string_view>

#include "os/file_services.h"
#include "records/note_facts.h"
#include "records/note_records.h"
#include "records/whole_file.h"

namespace {

// Copies `size` bytes of `from` into the new copy; false when a read or a write fails or the
// file ends early.
bool copyInto(std::FILE* from, long long size, WholeFile& to) {
    char chunk[1 << 16];
    long long copied = 0;
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, from)) > 0; copied += n)
        if (!to.write(std::string_view(chunk, n))) return false;
    return !std::ferror(from) && copied == size;
}

}  // namespace

// A file too short to hold a header has nothing worth keeping: the older backup stays. A copy
// that a kill cut short at an earlier start goes first, whatever this start keeps.
bool backupNoteFile(const std::string& dataPath, BackupKind kind) {
    const std::string backup = kind == BackupKind::AtStart ? backupPathOf(dataPath) : importBackupPathOf(dataPath);
    const std::string temp = backup + TempSuffix;
    if (kind == BackupKind::AtStart) removeFile(temp);
    std::FILE* data = openFile(dataPath, "rb");
    if (!data) return false;
    const long long size = fileSize(data);
    const bool tooLarge = kind == BackupKind::AtStart && size > StartBackupLimit;
    bool kept = false;
    if (size >= RecordSize && !tooLarge && seekTo(data, 0)) {
        WholeFile copy(backup, temp);
        kept = copy.opened() && copyInto(data, size, copy) && copy.keep(kind == BackupKind::BeforeImport);
    }
    std::fclose(data);
    return kept;
}
