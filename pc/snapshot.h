// PNG pictures of what the display shows: a page of display memory at the
// mode's own size, 8-bit RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/vga.h"

namespace pc {

// Writes the page at display offset pageStart to path. False, with a message naming the file and
// the cause, when the file cannot be written.
bool writeSnapshot(const Vga& vga, uint16_t pageStart, const std::string& path, std::string& error);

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

// Reads a PNG file as 8-bit RGB.
bool readPng(const std::string& path, RgbImage& image, std::string& error);

}  // namespace pc
