/*
 * Picks a 4:3 window size in integer steps, deriving the height from the final width.
 */
#include "hosts/sdl/first_window_size.h"

#include <algorithm>

namespace hosts {

WindowSize firstWindowSize(int usableWidth, int usableHeight) {
    int width = std::min(usableWidth * 2 / 3, usableHeight * 2 / 3 * 4 / 3);
    // Divisible by 4, the width gives an exact height: 1366 x 768 yields 682, then 680 x 510.
    width = std::max(width - width % 4, 320);
    return {width, width * 3 / 4};
}

}  // namespace hosts
