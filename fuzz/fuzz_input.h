// The fuzzer's bytes read as a sequence of values. Past the end every byte reads as 0 and every
// text as empty, so any input, however short, makes a whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;

    std::uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // Four bytes, the first the lowest.
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= std::uint32_t(byte()) << (8 * i);
        return w;
    }
    // The next n bytes, or as many as are left.
    std::string_view text(std::size_t n) {
        n = n < size ? n : size;
        std::string_view out(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        return out;
    }
};
