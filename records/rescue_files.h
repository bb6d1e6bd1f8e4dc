// The rescue files of a data file: each a data file of its own holding pages that an exit could
// not write, until a start of the note on that data file adds them. Beside the data file they
// are "_vintu_.rescue.dat" (the name every version reads) and "_vintu_.rescue-N.dat"; in the
// user's temporary folder, which many data files share, each name holds the claim hash of its
// data file's canonical path (records/note_claim.h), "_vintu_.rescue.HHHHHHHH.dat" and
// "_vintu_.rescue.HHHHHHHH-N.dat", so that only that note takes it. A damaged rescue is renamed
// aside with ".damaged" after its name and never taken or deleted. A rescue there without a
// hash ("_vintu_.rescue.dat" in the temporary folder) was left by an older version for a data
// file it does not name: it is named to the user, never taken.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RescueFile {
    enum class Kind {
        Own,         // beside the data file, or named for it in the temporary folder
        Damaged,     // one of those kept aside as damaged
        Unnamed,     // in the temporary folder, of a data file it does not name
    };
    std::string path;
    Kind kind = Kind::Own;
};

// Every rescue of the data file, beside it and then in the temporary folder, each folder's in
// the order of their names' numbers (the oldest first).
std::vector<RescueFile> rescuesOf(const std::string& dataPath);
// The path a new rescue of the data file takes in the folder (beside it, or the temporary
// folder): the first of its names that no file holds yet.
std::string newRescuePath(const std::string& dataPath, bool inTemporaryFolder);
// A rescue's bytes are whole: a header, then one page or more, every record where it belongs
// (the header and each cursor record end their 24 bytes with their line end).
bool wholeRescue(std::string_view bytes);
// The name a damaged rescue is kept under, beside it: the first of "NAME.damaged",
// "NAME-2.damaged", ... that no file holds.
std::string asidePathOf(const std::string& rescuePath);
