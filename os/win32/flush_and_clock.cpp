// flushToDisk and clockMs of os/file_services.h on Windows.
#include <io.h>
#include <windows.h>

#include "os/file_services.h"

// Gives the milliseconds since Windows started, and flushes a file in two stages: the runtime's
// buffer first, since FlushFileBuffers reaches only bytes already handed to Windows.
long long clockMs() { return static_cast<long long>(GetTickCount64()); }

bool flushToDisk(std::FILE* file) {
    if (!file || std::fflush(file) != 0) return false;
    const intptr_t handle = _get_osfhandle(_fileno(file));
    if (handle == -1) return false;
    return FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}
