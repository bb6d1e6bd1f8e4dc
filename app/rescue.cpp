#include "app/rescue.h"

#include <algorithm>

#include "os/file_services.h"
#include "records/note_records.h"
#include "records/whole_file.h"

namespace {

bool writeWholeCopy(const std::string& path, const std::string& bytes) {
    WholeFile copy(path, path + TempSuffix);
    return copy.opened() && copy.write(bytes) && copy.keep(true);
}

RescueWriter& writer() {
    static RescueWriter current = writeWholeCopy;
    return current;
}

// The whole file; "" when there is none or it cannot be read whole.
std::string bytesOf(const std::string& path) {
    std::FILE* f = openFile(path, "rb");
    if (!f) return "";
    const long long size = fileSize(f);
    std::string bytes(static_cast<std::size_t>(std::max(0LL, size)), '\0');
    const bool read = seekTo(f, 0) && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    return read ? bytes : "";
}

std::vector<std::string> linesOfPages(const std::string& bytes) {
    std::vector<std::string> pages;
    for (std::size_t at = RecordSize; at + PageBytes <= bytes.size(); at += PageBytes)
        pages.push_back(bytes.substr(at + RecordSize, PageBytes - RecordSize));
    return pages;
}

// A damaged rescue (cut short by a kill or a full disk, or of an older version that added to a
// damaged one) is renamed aside, never read as pages: its records may lie anywhere.
bool keepAsideIfDamaged(const RescueFile& rescue, std::string& bytes) {
    removeFile(rescue.path + TempSuffix);
    bytes = bytesOf(rescue.path);
    if (wholeRescue(bytes)) return false;
    if (!bytes.empty()) replaceFile(rescue.path, asidePathOf(rescue.path), true);
    return true;
}

}  // namespace

void useRescueWriter(RescueWriter given) { writer() = given ? given : writeWholeCopy; }

// A page that a whole rescue of the file holds already (a start on a file that still took no
// write showed it again) is kept there: a rescue of it alone would only be a copy.
bool writeRescue(const std::string& dataPath, const std::vector<PageText>& pages, int winX, int winY) {
    const std::vector<std::string> kept = rescuedPages(dataPath);
    std::string bytes = recordBytes({winX, winY, 1});
    for (const PageText& text : pages) {
        const std::string_view lines(text.data(), text.size());
        if (std::find(kept.begin(), kept.end(), lines) == kept.end()) bytes += pageRecords(PageFirstCol, PageFirstRow, lines);
    }
    if (bytes.size() == std::size_t(RecordSize)) return true;
    for (const bool inTemporaryFolder : {false, true}) {
        if (inTemporaryFolder && temporaryFolder().empty()) break;
        if (writer()(newRescuePath(dataPath, inTemporaryFolder), bytes)) return true;
    }
    return false;
}

std::vector<std::string> rescuedPages(const std::string& dataPath) {
    std::vector<std::string> pages;
    for (const RescueFile& rescue : rescuesOf(dataPath)) {
        if (rescue.kind != RescueFile::Kind::Own) continue;
        const std::string bytes = bytesOf(rescue.path);
        if (!wholeRescue(bytes)) continue;
        for (std::string& page : linesOfPages(bytes)) pages.push_back(std::move(page));
    }
    return pages;
}

// A rescue file is removed only once every page of every whole rescue is in the data file and
// on the disk, the newest first, so that a removal that fails leaves the older ones in order.
void adoptRescues(const std::string& dataPath, PageStore& store, long long now) {
    std::vector<std::string> taken;
    bool added = true;
    for (const RescueFile& rescue : rescuesOf(dataPath)) {
        std::string bytes;
        if (rescue.kind != RescueFile::Kind::Own || keepAsideIfDamaged(rescue, bytes)) continue;
        for (const std::string& page : linesOfPages(bytes)) added = added && store.keepPage(page, now);
        taken.push_back(rescue.path);
    }
    if (taken.empty() || !added || !store.flush(now)) return;
    for (auto path = taken.rbegin(); path != taken.rend(); ++path) removeFile(*path);
}
