// The scene's 16 colours as EGA palette values (bits: 5 secondary red,
// 4 secondary green, 3 secondary blue, 2 red, 1 green, 0 blue).
#pragma once

#include <array>
#include <cstdint>

namespace scene {

inline constexpr std::array<uint8_t, 16> scenePalette = {
    0,   // 0 black
    56,  // 1 dark grey
    7,   // 2 light grey
    16,  // 3 dark green
    2,   // 4 green
    18,  // 5 bright green
    1,   // 6 blue
    9,   // 7 bright blue
    11,  // 8 sky blue
    20,  // 9 brown
    4,   // 10 red
    24,  // 11 dark teal
    3,   // 12 cyan
    59,  // 13 pale cyan
    62,  // 14 yellow
    63,  // 15 white
};

// Loads scenePalette into the 16 palette registers (setallpalette).
void loadScenePalette();

}  // namespace scene
