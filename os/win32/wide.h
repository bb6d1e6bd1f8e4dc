// The system's wide strings are UTF-16: paths, the environment and console text are UTF-8 in
// the program and wide at the system. For os/win32 (and the tests' Windows helpers) only.
#pragma once

#include <string>
#include <string_view>

#include "records/utf8.h"

inline std::string utf8FromWide(const wchar_t* wide) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's wide strings are UTF-16");
    return utf8FromUtf16(reinterpret_cast<const char16_t*>(wide));
}

inline std::wstring wideFromUtf8(std::string_view utf8) {
    const std::u16string utf16 = utf16FromUtf8(utf8);
    return std::wstring(utf16.begin(), utf16.end());
}
