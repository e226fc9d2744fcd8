// A pattern of lines, markers, bars and text in all 16 colours, written as a
// PNG snapshot of the shown page and read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "device/fast_line.h"
#include "device/plotting.h"
#include "device_fixture.h"
#include "hosts/headless/snapshot.h"
#include "support/png_reader.h"

namespace {

using device_test::DeviceTest;

// The 16 colours after a mode set: the EGA colours through the default palette.
constexpr std::array<uint32_t, 16> kEgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

using SnapshotPattern = DeviceTest;

TEST_F(SnapshotPattern, DecodesToTheColoursDrawn) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    // Each colour's column on a backdrop it shows against.
    for (int c = 0; c < 16; ++c) {
        bgi::setfillstyle(bgi::SOLID_FILL, c ^ 8);
        bgi::bar(c * 40, 0, c * 40 + 39, 349);
    }
    for (int16_t c = 0; c < 16; ++c) {
        const int16_t column = int16_t(c * 40);
        device::drawFastLine(0, int16_t(10 + c), 639, int16_t(10 + c), c, 0);  // a full row
        device::drawFastLine(column, 40, int16_t(column + 30), 100, c, 0);     // a steep one
        device::plotMarker(int16_t(column + 20), 120, c, int16_t(15 - c));
        device::resetGraphicsRegisters();
        bgi::setfillstyle(bgi::SOLID_FILL, c);
        bgi::bar(column, 150, column + 35, 200);
        bgi::setcolor(c);
        bgi::outtextxy(column + 2, 220, "Ab");
    }

    const std::string path = testing::TempDir() + "device_pattern.png";
    std::string error;
    ASSERT_TRUE(hosts::writeSnapshot(machine.vga, machine.vga.startAddress(), path, error))
        << error;
    test_support::RgbImage image;
    ASSERT_TRUE(test_support::readPng(path, image, error)) << error;
    std::remove(path.c_str());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);

    // Every pixel of the picture is the colour of its pixel in display memory.
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(image.pixel(x, y), kEgaColours[pixel(x, y)]) << x << "," << y;

    // And the drawing put the colours where they belong.
    std::array<int, 16> textPixels{};
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        const int column = c * 40;
        for (int x = 0; x < 640; x += 71) EXPECT_EQ(image.pixel(x, 10 + c), kEgaColours[c]);
        EXPECT_EQ(image.pixel(column, 40), kEgaColours[c]);
        EXPECT_EQ(image.pixel(column + 30, 100), kEgaColours[c]);
        // The marker's centre one pixel right of and below the point given.
        EXPECT_EQ(image.pixel(column + 21, 121), kEgaColours[15 - c]);
        EXPECT_EQ(image.pixel(column + 21, 120), kEgaColours[c]);
        EXPECT_EQ(image.pixel(column + 22, 121), kEgaColours[c]);
        EXPECT_EQ(image.pixel(column + 22, 122), kEgaColours[c ^ 8]);
        EXPECT_EQ(image.pixel(column, 150), kEgaColours[c]);
        EXPECT_EQ(image.pixel(column + 35, 200), kEgaColours[c]);
        EXPECT_EQ(image.pixel(column + 36, 200), kEgaColours[c ^ 8]);
        for (int y = 215; y < 245; ++y)
            for (int x = column; x < column + 40; ++x)
                textPixels[c] += image.pixel(x, y) == kEgaColours[c];
    }
    for (int c = 0; c < 16; ++c) EXPECT_GT(textPixels[c], 10) << "text in colour " << c;
}

}  // namespace
