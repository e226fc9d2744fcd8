// Two's-complement arithmetic for the 3D library. World coordinates, products
// and sums are 32-bit and wrap silently, as the program has always relied on;
// the work is done on unsigned values so that nothing here is undefined.
#pragma once

#include <cstdint>

namespace korvex {

constexpr int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Sum of two 16-bit values kept to 16 bits (angle arithmetic).
constexpr int16_t wrapAdd16(int16_t a, int16_t b) {
    return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b));
}

}  // namespace korvex
