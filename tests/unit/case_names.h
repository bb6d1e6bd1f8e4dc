// Names for the cases of a parameterised test, as GoogleTest and CTest show them: the case's
// place in its table and a short readable form of its own words, e.g. "3_export_missing_file".
// Without them a case is named by its number, and CTest's by the bytes of its object.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace cases {

// ASCII letters and digits kept, every other run of characters one '_', at most 40 characters
// of it after the number, which keeps two cases of like words apart.
inline std::string caseName(std::size_t index, std::string_view words) {
    constexpr std::size_t MostCharacters = 40;
    std::string name = std::to_string(index);
    std::size_t kept = 0;
    bool gap = true;
    for (unsigned char c : words) {
        if (kept == MostCharacters) break;
        if (std::isalnum(c) && c < 0x80) {
            if (gap) name += '_';
            name += static_cast<char>(c);
            ++kept;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: each case named by one of its fields.
template <class Case, class Field>
auto namedBy(Field Case::*field) {
    return [field](const testing::TestParamInfo<Case>& info) {
        return caseName(info.index, info.param.*field);
    };
}

}  // namespace cases
