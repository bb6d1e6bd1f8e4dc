// The rescue files (records/rescue_files.h): pages that an exit could not write into the data
// file, each exit's kept as a whole data file of its own beside it, or in the user's temporary
// folder where that folder takes no file, until a start on that data file adds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/page_store.h"
#include "records/rescue_files.h"

// The pages written as a new rescue file (header, then each page with its caret at the start),
// never over another: every write, the flush, the close and the size on disk checked before
// it takes its name. False when neither folder took it whole.
bool writeRescue(const std::string& dataPath, const std::vector<PageText>& pages, int winX, int winY);
// The lines (PageText's 336 bytes) of every page in the data file's whole rescues, the oldest
// first; damaged ones and those of other data files give none.
std::vector<std::string> rescuedPages(const std::string& dataPath);
// Every page of the data file's own rescues added to the store as a new last page (unless the
// file's last pages hold it already) and flushed; only then are those rescues removed. A
// damaged rescue is kept aside, whole, and never deleted.
void adoptRescues(const std::string& dataPath, PageStore& store, long long now);

// How a rescue file is written: the real one (records/whole_file.h) unless a test gives one
// that fails as a full folder would; nullptr gives the real one back.
using RescueWriter = bool (*)(const std::string& path, const std::string& bytes);
void useRescueWriter(RescueWriter writer);
