// The files of the records and their copies, opened, measured and renamed by UTF-8 paths on
// every system: openFile, removeFile, replaceFile, seekTo and fileSize, a folder's names watched
// and the temporary folder, as the system seam gives them (os/os.h).
#pragma once

#include "os/os.h"
