/*
 * Finds, names and checks the rescue files of one data file. numberIn decides whether a name
 * belongs to a tag, and both the listing (collect, called by rescuesOf) and the naming of a new
 * rescue (newRescuePath) rest on it, so rescueName must go on building names that numberIn reads
 * back. The tag is empty beside the data file and is the claim hash in the temporary folder.
 * wholeRescue looks only at bytes and asidePathOf only picks a free name: nothing here renames or
 * deletes a file.
 */
#include "records/rescue_files.h"

#include <algorithm>
#include <cstdio>

#include "os/file_services.h"
#include "records/note_claim.h"
#include "records/note_facts.h"
#include "records/note_records.h"

namespace {

constexpr std::string_view RescueStem = "_vintu_.rescue";
constexpr std::string_view DataSuffix = ".dat";
constexpr std::string_view DamagedSuffix = ".damaged";

bool exists(const std::string& path) {
    std::FILE* f = openFile(path, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The claim hash that names a data file's rescues in the temporary folder: 8 hex digits.
std::string hashTag(const std::string& dataPath) {
    char tag[16];
    std::snprintf(tag, sizeof tag, ".%08lx", static_cast<unsigned long>(noteClaimHash(claimedNotePath(dataPath))));
    return tag;
}

// A rescue's name is RescueStem, the tag, an optional "-N", then the suffix: its N (1 without
// one), or 0 when the name is no such rescue's.
int numberIn(std::string_view name, std::string_view tag, std::string_view suffix) {
    // Without this length check the subtractions below would wrap round for a name shorter than
    // its parts.
    if (name.size() < RescueStem.size() + tag.size() + suffix.size()) return 0;
    if (name.substr(0, RescueStem.size()) != RescueStem || name.substr(RescueStem.size(), tag.size()) != tag) return 0;
    if (name.substr(name.size() - suffix.size()) != suffix) return 0;
    std::string_view rest = name.substr(RescueStem.size() + tag.size(), name.size() - RescueStem.size() - tag.size() - suffix.size());
    if (rest.empty()) return 1;
    // At most six digits pass, so stoi cannot overflow. With an empty tag, a hashed name leaves
    // ".0123abcd" here and is refused for want of the "-".
    if (rest[0] != '-' || !allDigits(rest.substr(1)) || rest.size() > 7) return 0;
    return std::max(0, std::stoi(std::string(rest.substr(1))));
}

std::string rescueName(std::string_view tag, int number) {
    std::string name = std::string(RescueStem) + std::string(tag);
    if (number > 1) name += "-" + std::to_string(number);
    return name + std::string(DataSuffix);
}

// The folder's rescues of the tag, the oldest first, and those kept aside.
void collect(const std::string& folder, std::string_view tag, std::vector<RescueFile>& into) {
    struct Numbered {
        int number;
        std::string name;
    };
    std::vector<Numbered> own;
    std::vector<std::string> aside;
    for (const std::string& name : fileNamesIn(folder, std::string(RescueStem))) {
        // A name kept aside is cut after its first ".dat" before it is judged, so a number added
        // when it was put aside does not count: "_vintu_.rescue-2.dat-3.damaged" is judged as
        // "_vintu_.rescue-2.dat".
        if (const int n = numberIn(name, tag, DataSuffix)) own.push_back({n, name});
        else if (name.size() > DamagedSuffix.size() && name.find(DataSuffix) != std::string::npos &&
                 name.substr(name.size() - DamagedSuffix.size()) == DamagedSuffix &&
                 numberIn(name.substr(0, name.find(DataSuffix) + DataSuffix.size()), tag, DataSuffix))
            aside.push_back(name);
    }
    std::sort(own.begin(), own.end(), [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    std::sort(aside.begin(), aside.end());
    for (const Numbered& rescue : own) into.push_back({folder + rescue.name, RescueFile::Kind::Own});
    for (const std::string& name : aside) into.push_back({folder + name, RescueFile::Kind::Damaged});
}

}  // namespace

std::vector<RescueFile> rescuesOf(const std::string& dataPath) {
    std::vector<RescueFile> found;
    const std::string beside = folderOfDataFile(dataPath);
    collect(beside, "", found);
    const std::string temp = temporaryFolder();
    if (temp.empty()) return found;
    collect(temp, hashTag(dataPath), found);
    const std::string unnamed = temp + RescueFileName;
    // When the data file itself lies in the temporary folder, this file was already collected as
    // its own and must not be listed twice.
    if (claimedNotePath(unnamed) != claimedNotePath(beside + RescueFileName) && exists(unnamed))
        found.push_back({unnamed, RescueFile::Kind::Unnamed});
    return found;
}

std::string newRescuePath(const std::string& dataPath, bool inTemporaryFolder) {
    const std::string folder = inTemporaryFolder ? temporaryFolder() : folderOfDataFile(dataPath);
    const std::string tag = inTemporaryFolder ? hashTag(dataPath) : "";
    int last = 0;
    // The new number goes past the highest in use and leaves gaps alone, so that the order of
    // numbers stays the order of age: after the first and "-3" comes "-4".
    for (const std::string& name : fileNamesIn(folder, std::string(RescueStem))) last = std::max(last, numberIn(name, tag, DataSuffix));
    for (int n = 1;; ++n) {
        const std::string path = folder + rescueName(tag, n);
        if (n > last && !exists(path) && !exists(path + TempSuffix)) return path;
    }
}

bool wholeRescue(std::string_view bytes) {
    if (bytes.size() < std::size_t(RecordSize + PageBytes) || (bytes.size() - RecordSize) % PageBytes != 0) return false;
    const auto endsRecord = [&](std::size_t at) { return bytes.substr(at + RecordSize - 2, 2) == RecordEnd; };
    if (!endsRecord(0)) return false;
    // Only the record that opens each page is tested; the rest of the page may hold any bytes.
    for (std::size_t at = RecordSize; at < bytes.size(); at += PageBytes)
        if (!endsRecord(at)) return false;
    return true;
}

std::string asidePathOf(const std::string& rescuePath) {
    for (int n = 1;; ++n) {
        const std::string path = rescuePath + (n > 1 ? "-" + std::to_string(n) : "") + std::string(DamagedSuffix);
        if (!exists(path)) return path;
    }
}
