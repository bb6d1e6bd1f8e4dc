// The rescue file: pages that an exit could not write into the data file, kept as a data file
// of their own (RescueFileName, records/note_facts.h) beside it, or in the user's
// temporary folder where that folder takes no file, until the next start adds them.
#pragma once

#include <string>
#include <vector>

#include "app/page_store.h"

// The pages written as a data file (header, then each page with its caret at the start),
// after the pages of a rescue file already there; every write, the flush, the close and the
// size on disk checked before it replaces that file. False when neither folder took it whole.
bool writeRescue(const std::string& dataPath, const std::vector<PageText>& pages, int winX, int winY);
// Every page of a rescue file found (beside the data file, then in the temporary folder) added
// to the store as a new last page and flushed; only then is that rescue file removed.
void adoptRescues(const std::string& dataPath, PageStore& store, long long now);
