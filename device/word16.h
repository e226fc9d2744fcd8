// Signed 16-bit arithmetic as the drawing routines have always done it: sums
// and differences wrap in 16 bits, computed on unsigned values.
#pragma once

#include <cstdint>

namespace device {

constexpr int16_t toWord(int32_t value) {
    return int16_t(uint16_t(uint32_t(value)));
}
constexpr int16_t addWord(int16_t a, int16_t b) {
    return toWord(int32_t(a) + b);
}
constexpr int16_t subWord(int16_t a, int16_t b) {
    return toWord(int32_t(a) - b);
}
constexpr bool fitsWord(int32_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

}  // namespace device
