// Two's-complement arithmetic as the program has always relied on it: 32-bit
// world coordinates, products and sums, and 16-bit screen coordinates and
// angles, wrap silently. The work is done on unsigned values, so that
// nothing here is undefined.
#pragma once

#include <cstdint>

namespace device {

constexpr int32_t wrapAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
constexpr int32_t wrapSub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
constexpr int32_t wrapMul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}

// The low 16 bits of value, as a signed 16-bit number.
constexpr int16_t wrap16(int32_t value) {
    return int16_t(uint16_t(uint32_t(value)));
}
constexpr int16_t wrapAdd16(int16_t a, int16_t b) {
    return wrap16(int32_t(a) + b);
}
constexpr int16_t wrapSub16(int16_t a, int16_t b) {
    return wrap16(int32_t(a) - b);
}
constexpr bool fits16(int32_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

}  // namespace device
