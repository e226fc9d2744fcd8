// The program's one source of chance: every random choice draws through here.
#pragma once

#include <cstdint>

#include "pc/dos.h"

namespace scene {

// An integer from 0 to n - 1: rand() (0..32767) times n in 32 bits, divided by
// 32768 with truncation. The product cannot leave 32 bits for any 16-bit n.
inline int16_t randomBelow(int16_t n) {
    return int16_t(int32_t(dos::rand()) * n / 32768);
}

}  // namespace scene
