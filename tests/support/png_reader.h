// PNG files read back for comparison: the headless host's snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// An RGB picture, three bytes a pixel, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    uint32_t pixel(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Reads a PNG file as 8-bit RGB. False, with the cause in error, when it
// cannot be read.
bool readPng(const std::string& path, RgbImage& image, std::string& error);

}  // namespace test_support
