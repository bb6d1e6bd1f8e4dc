// Functions of the system's own libraries, looked up at run time where the program must not
// link them (a newer system's function, a library that only an assistive program's question
// needs, or a window library in vintu-notes). Each library is loaded from the system folder
// only, never from the program's folder or the current one, where a file of the same name could
// sit beside a vintu.exe in a Downloads folder; it stays loaded for the process. The function's
// type is the header's own declaration, so a lookup of the wrong type does not compile.
#pragma once

#include <windows.h>

// The system folder's LIBRARY, loaded once a call and kept; null where it is missing.
inline HMODULE systemLibrary(const wchar_t* library) {
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // A system without the search flags (Windows 7 before its 2011 update): the full path.
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + lstrlenW(library) >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, library);
    return LoadLibraryW(path);
}

template <typename Fn>
Fn systemFunctionOfType(const wchar_t* library, const char* name) {
    HMODULE module = systemLibrary(library);
    FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

// FUNCTION of LIBRARY (a wide string) as its declared type, or null.
#define systemFunction(library, function) \
    systemFunctionOfType<decltype(&function)>(library, #function)
