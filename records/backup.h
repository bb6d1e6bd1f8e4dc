// The data file's backup, copied whole before anything is written to the file.
#pragma once

#include <string>

// Why a backup is made. At a start the copy must not hold the note up: a file over 64 MiB
// (some 186,000 pages) keeps its older backup, and the rename reaches the disk in the system's
// own time. Before an import replaces the file, the copy is made whatever its size, as
// importBackupPathOf names it (never over the note's own backup), and its rename is on the disk
// before the import goes on.
enum class BackupKind { AtStart, BeforeImport };
// The largest file a start backs up: a file this large holds far more than anyone types, and
// copying it would hold up the start by seconds.
constexpr long long StartBackupLimit = 64LL << 20;

// Paths are UTF-8. Copies the data file to its backup as a WholeFile: under a temporary name,
// checked, then renamed over the old backup, so that a crash or a full disk leaves the old
// backup or the new one, whole, and the data file untouched. At a start, a temporary copy that
// a kill left behind is removed first. False, with no backup made, when the data file is
// missing, cannot be read, is too large for a backup of this kind, or its copy is not whole.
bool backupNoteFile(const std::string& dataPath, BackupKind kind);
