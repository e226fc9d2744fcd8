/*
 * Builds argument lists for headless runs of the program and reduces the snapshots they leave to
 * counts, bounds and colours that tests can compare.
 */
#include "screens_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "device/graphics_context.h"
#include "pc/bare_host.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "scene/scene_palette.h"
#include "settings/settings_file.h"

namespace e2e::screens {

std::vector<std::string> headless(std::vector<std::string> extra) {
    std::vector<std::string> args = headlessArgs();
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Built up with appends: gcc 12 warns falsely (-Wrestrict) about a literal
// put in front of a temporary string.
std::string atMillis(const std::string& name, int ms, const std::string& value) {
    std::string option = "--";
    option += name;
    option += "=@";
    option += std::to_string(ms);
    option += ':';
    option += value;
    return option;
}

std::string snapshotName(int ms) {
    std::string name = std::to_string(ms);
    name += ".png";
    return name;
}

uint32_t registerRgb(int red, int green, int blue) {
    // Repeats the top two of six bits at the bottom, so the range fills eight bits: 0 stays 0, 32
    // gives 128 + 2 = 130, 63 gives 252 + 3 = 255. A level above 63 would spill into the next
    // channel.
    auto widen = [](int level) { return uint32_t(level << 2 | level >> 4); };
    return widen(red) << 16 | widen(green) << 8 | widen(blue);
}

Ink inkIn(const test_support::RgbImage& image, int left, int top, int right, int bottom) {
    Ink ink;
    // Starts past the far edges, with right and bottom at -1, so the first lit pixel sets all four
    // bounds; without ink, left stays greater than right.
    ink.left = image.width;
    ink.top = image.height;
    // Clamped to the image, so a rectangle reaching outside counts only the pixels that exist.
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, image.width - 1); ++x) {
            const uint32_t p = image.pixel(x, y);
            if (p == 0) continue;
            ++ink.pixels;
            ++ink.colours[p];
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

}  // namespace e2e::screens
