// The user's folder for temporary files, where a note keeps what its own folder cannot take.
#pragma once

#include <string>

// The folder as a UTF-8 path ending in its separator; "" when the system names none.
std::string temporaryFolder();
