/*
 * Builds the inputs of headless runs (settings text and options) and the pictures to compare their
 * snapshots with. A reference picture comes from drawing on a separate emulated machine and
 * reading back its shown page, so it passes through the same palette and colour registers as the
 * program's own drawing.
 */
#include "support/headless_runs.h"

#include <gtest/gtest.h>

#include "device/graphics_context.h"
#include "pc/graphics.h"
#include "pc/runtime_text.h"
#include "scene/scene_palette.h"
#include "settings/settings_file.h"
#include "support/test_machine.h"

namespace test_support {

std::string dosText(const std::string& text) {
    return dos::textModeBytes(text);
}

std::string settingsWith(const std::map<std::string, std::string>& values) {
    std::string text = settings::SettingsFile::defaultContent();
    for (const auto& [key, value] : values) {
        // The leading line feed ties the key to the start of a line, so "title" cannot match
        // inside "subtitle=".
        const std::string prefix = "\n" + key + "=";
        size_t at = text.find(prefix);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no key " << key << " in the default settings file";
            continue;
        }
        at += prefix.size();
        // Replaces up to the next line feed, or to the end of the text if there is none. Line ends
        // are converted only after all the replacements.
        text.replace(at, text.find('\n', at) - at, value);
    }
    return dosText(text);
}

std::vector<std::string> headlessArgs(const std::string& date, uint32_t seed) {
    return {"--headless", "--date=" + date, "--seed=" + std::to_string(seed)};
}

std::string keysOption(const std::vector<std::pair<int, std::string>>& keys) {
    std::string option = "--keys=";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) option += ',';
        option += std::to_string(keys[i].first);
        option += ':';
        option += keys[i].second;
    }
    return option;
}

RgbImage readSnapshot(const std::filesystem::path& file) {
    RgbImage image;
    std::string error;
    EXPECT_TRUE(readPng(file.string(), image, error)) << error;
    return image;
}

RgbImage drawReference(int mode, const std::function<void(device::GraphicsContext&)>& draw) {
    TestMachine<> test;
    device::GraphicsContext graphics;
    graphics.open(int16_t(bgi::VGA), int16_t(mode));
    scene::loadScenePalette();
    // The largest coordinates, not the sizes: 639 gives a width of 640 below.
    const int16_t maxX = int16_t(bgi::getmaxx()), maxY = int16_t(bgi::getmaxy());
    graphics.defineViewport(1, 0, 0, maxX, maxY);
    graphics.selectViewport(1);
    draw(graphics);

    RgbImage image;
    image.width = maxX + 1;
    image.height = maxY + 1;
    std::vector<uint32_t> shown(size_t(image.width) * size_t(image.height));
    test.machine.vga.renderShownPage(shown.data());
    // Each pixel is packed as 0xRRGGBB and is split into three bytes.
    for (uint32_t p : shown)
        image.rgb.insert(image.rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    bgi::closegraph();
    return image;
}

// Fills a whole picture with the colour, so any pixel would do; each call sets up a new machine.
uint32_t sceneRgb(int colour) {
    RgbImage image = drawReference(bgi::VGAMED, [colour](device::GraphicsContext& graphics) {
        graphics.fillViewport(1, int16_t(colour));
    });
    return image.pixel(0, 0);
}

}  // namespace test_support
