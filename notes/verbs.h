// vintu-notes' verbs export, import and check. Each reports on the given
// streams (errors as one line on `err`, beginning "vintu-notes: ") and returns its exit code.
// None writes in place of a data file except import with force, after the backup; every file a
// verb writes is a WholeFile, renamed into place only when whole, so that a failure or a full
// disk leaves nothing behind and replaces nothing.
#pragma once

#include <cstdio>
#include <functional>
#include <iosfwd>
#include <string>

#include "records/note_facts.h"

enum ExitCode : int {
    ExitDone = 0,        // done; for check: the file is sound
    ExitDamaged = 1,     // check: the file holds damaged records
    ExitFileError = 2,   // a file cannot be read or written (missing, a folder, read-only)
    ExitRefused = 3,     // the text does not fit the note, the data file exists, the note runs
                         // with it, or no such page
    ExitUsage = 4,       // the command line is wrong
};

struct Messages {
    std::ostream& out;
    std::ostream& err;
};

// ---- What every verb of vintu-notes shares (find and list too)

// Tells an error as one line on `m.err`, beginning "vintu-notes: "; returns `code`.
int failWith(Messages m, int code, const std::string& message);

// An open file that closes itself.
struct File {
    std::FILE* f = nullptr;
    File() = default;
    explicit File(std::FILE* file) : f(file) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (f) std::fclose(f);
    }
};

// Opens a file (a `what`: "data file", "text file") to read; 0, or the exit code after the
// message.
int openToRead(const std::string& path, const char* what, Messages m, File& file);

// openToRead for a data file, which must look like one: a file whose header is not the
// note's and that holds no page of its (a text given in place of a data file) is an error.
int openDataFile(const std::string& path, Messages m, File& file);

// The exit code once a verb's text has gone to `m.out`: the data file's read that failed, then
// the text that could not be written, else `done`.
int textWritten(bool read, const std::string& dataPath, Messages m, int done = ExitDone);

// What the verbs need of the system they run on.
struct NoteSystem {
    // True when a running note holds the data file; `known` false when this system cannot tell.
    std::function<bool(const std::string& dataPath, bool& known)> noteHolds;
    int centreX = CentreX, centreY = CentreY;   // where the window opens centred on the primary monitor
};

struct ImportOptions {
    bool wrap = false;      // cut long lines into lines of 24
    bool replace = false;   // "?" for a character code page 437 lacks
    bool force = false;     // replace an existing data file, after its backup
};

// Every page, or only `page` (a page number from 1) when it is not empty, as UTF-8 text to
// `outPath`, or to `m.out` when that is empty or "-".
int exportNotes(const std::string& dataPath, const std::string& outPath, const std::string& page,
                Messages m);
// `textPath` "-" reads the text from standard input.
int importNotes(const std::string& textPath, const std::string& dataPath,
                const ImportOptions& options, const NoteSystem& system, Messages m);
// Reports what the file holds and each damaged record, a page at a time; with `repair`, a
// damaged file's repaired copy goes beside it (repairedPathOf): the pages the note shows and
// would save, every record 24 bytes (a header place that does not fit is where the note opens,
// `system`'s centre).
int checkNotes(const std::string& dataPath, bool repair, Messages m, const NoteSystem& system = {});

// "x/_vintu_.dat" gives "x/_vintu_.repaired.dat".
std::string repairedPathOf(const std::string& dataPath);
