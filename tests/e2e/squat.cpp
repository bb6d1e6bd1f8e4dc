// Another program's hold on a data file, for the one-note-per-file cases. Usage:
//   squat mutex|event DATAFILE MILLISECONDS  holds a named object of the name the note's lock
//                                            once had (from the file's canonical path)
//   squat lock DATAFILE MILLISECONDS         holds the file's own lock, as a note that does not
//                                            answer would
// Prints "held NAME" once it holds it, then holds it that long (or until it is ended); exits 1
// when it could not take it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "os/os.h"
#include "os/win32/wide.h"
#include "records/note_claim.h"

namespace {

HANDLE namedObject(const std::string& kind, const std::string& name) {
    if (kind == "mutex") return CreateMutexA(nullptr, TRUE, name.c_str());
    if (kind == "event") return CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = argumentsAsUtf8(argc, argv);
    if (args.size() != 4) return 2;
    const std::string& kind = args[1];
    const std::string& path = args[2];
    std::string name = "the file's lock";
    if (kind == "lock") {
        if (lockDataFile(path, false) != DataFileLock::Taken) return 1;
    } else {
        name = noteClaimName(noteClaimHash(claimedNotePath(path)));
        if (!namedObject(kind, name)) return 1;
    }
    std::printf("held %s\n", name.c_str());
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::strtoul(args[3].c_str(), nullptr, 10)));
    return 0;
}
