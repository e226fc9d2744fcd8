// A machine with the 640 x 350 two-page mode open in the scene's palette and
// a viewer placed where the program puts it by default.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/graphics_context.h"
#include "korvex/viewer.h"
#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "scene/random.h"
#include "scene/scene_palette.h"
#include "support/test_machine.h"

namespace scene_test {

class SceneTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    SceneTest() {
        graphics.open(bgi::VGA, bgi::VGAMED);
        scene::loadScenePalette();
        graphics.defineViewport(1, 0, 0, int16_t(bgi::getmaxx()), int16_t(bgi::getmaxy()));
        graphics.enablePaging();
        graphics.resetPages();
        graphics.selectViewport(1);
        graphics.clearViewport();
        bgi::setfillstyle(bgi::SOLID_FILL, 0);
        viewer.setMagnification(75);
        placeViewer(5400, 3600, 5400, 2000);
        dos::srand(1234);
    }

    void placeViewer(double x, double y, double z, double pitch) {
        viewer.setPosition(x, y, z);
        viewer.setTarget(0, pitch, 0);
        viewer.aim();
        viewer.buildMatrix();
    }

    // Display offset of a page: page 1 lies at A800h, 8000h into the window.
    static uint16_t pageOffset(int page) { return page ? 0x8000 : 0x0000; }
    uint8_t pixel(int page, int x, int y) const {
        return machine.vga.pixel(pageOffset(page), x, y);
    }
    uint8_t activePixel(int x, int y) const { return pixel(graphics.activePage(), x, y); }

    // How often each colour appears on a page.
    std::vector<int> colourCounts(int page) const {
        std::vector<int> counts(16, 0);
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) ++counts[pixel(page, x, y)];
        return counts;
    }
    int litPixels(int page) const { return 640 * 350 - colourCounts(page)[0]; }

    device::GraphicsContext graphics;
    korvex::Viewer viewer;
};

// One draw of randomBelow(n) and the value wanted of it (-1: any).
struct Draw {
    int16_t n;
    int16_t value;
};

// Seeds the generator with `seed` and then draws until the next draws through
// randomBelow will be exactly `pattern`. The search records the generator's
// own output; false when the pattern does not come within `limit` draws.
inline bool seedBefore(uint16_t seed, const std::vector<Draw>& pattern, size_t limit = 4'000'000) {
    dos::srand(seed);
    std::vector<int32_t> out(limit + pattern.size());
    for (auto& r : out) r = dos::rand();
    for (size_t i = 0; i < limit; ++i) {
        bool match = true;
        for (size_t k = 0; k < pattern.size() && match; ++k)
            match = pattern[k].value < 0 || out[i + k] * pattern[k].n / 32768 == pattern[k].value;
        if (!match) continue;
        dos::srand(seed);
        for (size_t skip = 0; skip < i; ++skip) dos::rand();
        return true;
    }
    return false;
}

}  // namespace scene_test
