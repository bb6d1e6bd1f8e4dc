#include "app/rescue.h"

#include "os/file_services.h"
#include "records/note_records.h"
#include "records/whole_file.h"

namespace {

std::vector<std::string> rescuePaths(const std::string& dataPath) {
    std::vector<std::string> paths{rescuePathOf(dataPath)};
    const std::string temp = temporaryFolder();
    if (!temp.empty()) paths.push_back(temp + RescueFileName);
    return paths;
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

// A page that the rescue file holds already is not added again.
bool holdsPage(const std::string& bytes, const std::string& page) {
    for (std::size_t at = RecordSize; at + PageBytes <= bytes.size(); at += PageBytes)
        if (bytes.compare(at, PageBytes, page) == 0) return true;
    return false;
}

bool writeWholeCopy(const std::string& path, const std::string& bytes) {
    WholeFile copy(path, path + TempSuffix);
    return copy.opened() && copy.write(bytes) && copy.keep(true);
}

}  // namespace

bool writeRescue(const std::string& dataPath, const std::vector<PageText>& pages, int winX, int winY) {
    for (const std::string& path : rescuePaths(dataPath)) {
        std::string bytes = bytesOf(path);
        if (bytes.size() < RecordSize) bytes = recordBytes({winX, winY, 1});
        for (const PageText& text : pages) {
            const std::string page = pageRecords(PageFirstCol, PageFirstRow, std::string_view(text.data(), text.size()));
            if (!holdsPage(bytes, page)) bytes += page;
        }
        if (writeWholeCopy(path, bytes)) return true;
    }
    return false;
}

// A rescue file's copy that a kill cut short goes first; a rescue file is removed only once
// every page of it is in the data file and on the disk. A page that the file's last pages hold
// already (an earlier start added it, then could not remove the rescue file) is not added again.
void adoptRescues(const std::string& dataPath, PageStore& store, long long now) {
    for (const std::string& path : rescuePaths(dataPath)) {
        removeFile(path + TempSuffix);
        const std::string bytes = bytesOf(path);
        if (bytes.size() < RecordSize + PageBytes) continue;
        bool added = true;
        for (std::size_t at = RecordSize; added && at + PageBytes <= bytes.size(); at += PageBytes)
            added = store.keepPage(std::string_view(bytes).substr(at + RecordSize, PageBytes - RecordSize), now);
        if (added && store.flush(now)) removeFile(path);
    }
}
