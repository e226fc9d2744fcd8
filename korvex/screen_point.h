// Where a projected world point lands on screen.
#pragma once

#include <cstdint>

namespace korvex {

// x and y relative to the top left corner of the current viewport; visible is 1
// when the last projection gave a point on screen. A rejected projection leaves
// x and y as they were, so each page can be erased where it was drawn.
struct ScreenPoint {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t visible = 0;
};

}  // namespace korvex
