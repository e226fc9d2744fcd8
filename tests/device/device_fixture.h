// A machine with the 640 x 350 two-page mode opened through the graphics
// context, and helpers that read the pages back from the VGA model.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/draw_records.h"
#include "device/graphics_context.h"
#include "pc/bare_host.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace device_test {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr uint16_t kPage0 = 0x0000;
constexpr uint16_t kPage1 = 0x8000;

class DeviceTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    void SetUp() override {
        context.open(bgi::VGA, bgi::VGAMED);
        ASSERT_EQ(context.isOpen(), 1);
        context.defineViewport(1, 0, 0, 639, 349);
        context.selectViewport(1);
    }

    // Selects the rectangle as viewport 2 through the context.
    void useWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        context.defineViewport(2, left, top, right, bottom);
        context.selectViewport(2);
    }

    uint8_t pixel(int x, int y, uint16_t page = kPage0) const {
        return machine.vga.pixel(page, x, y);
    }

    std::vector<uint8_t> page(uint16_t page = kPage0) const {
        std::vector<uint8_t> pixels;
        pixels.reserve(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(pixel(x, y, page));
        return pixels;
    }

    int countPixels(uint8_t colour, uint16_t pageOffset = kPage0) const {
        int count = 0;
        for (uint8_t p : page(pageOffset)) count += p == colour;
        return count;
    }

    void fillScreen(int colour) {
        bgi::setfillstyle(bgi::SOLID_FILL, colour);
        bgi::bar(0, 0, 639, 349);
    }

    // The Graphics Controller and Map Mask as the graphics library expects them.
    void expectRegisterDefaults() const {
        const pc::Vga& vga = machine.vga;
        EXPECT_EQ(vga.graphicsRegister(0x05), 0x00) << "Mode";
        EXPECT_EQ(vga.graphicsRegister(0x03), 0x00) << "Data Rotate";
        EXPECT_EQ(vga.graphicsRegister(0x08), 0xFF) << "Bit Mask";
        EXPECT_EQ(vga.graphicsRegister(0x01), 0x00) << "Enable Set/Reset";
        EXPECT_EQ(vga.sequencerRegister(0x02), 0x0F) << "Map Mask";
    }

    device::GraphicsContext context;
};

}  // namespace device_test
