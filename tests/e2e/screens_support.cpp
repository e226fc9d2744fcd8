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

std::string settingsWith(const std::map<std::string, std::string>& values) {
    std::string text = settings::SettingsFile::defaultContent();
    for (const auto& [key, value] : values) {
        const std::string prefix = "\n" + key + "=";
        size_t at = text.find(prefix);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no key " << key << " in the default settings file";
            continue;
        }
        at += prefix.size();
        const size_t end = text.find_first_of("\r\n", at);
        text.replace(at, end - at, value);
    }
    // As the program writes it: a DOS text file.
    std::string dosText;
    for (char c : text) {
        if (c == '\n') dosText += '\r';
        dosText += c;
    }
    return dosText;
}

std::vector<std::string> headless(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--date=2024-12-24", "--seed=1234"};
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

std::string keysAtFrames(const std::vector<std::pair<int, std::string>>& keys) {
    std::string option = "--keys=";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) option += ',';
        option += std::to_string(keys[i].first);
        option += ':';
        option += keys[i].second;
    }
    return option;
}

std::string snapshotName(int ms) {
    std::string name = std::to_string(ms);
    name += ".png";
    return name;
}

test_support::RgbImage readSnapshot(const std::filesystem::path& file) {
    test_support::RgbImage image;
    std::string error;
    EXPECT_TRUE(test_support::readPng(file.string(), image, error)) << error;
    return image;
}

test_support::RgbImage drawReference(int mode,
                                     const std::function<void(device::GraphicsContext&)>& draw) {
    pc::BareHost host;
    pc::Machine machine(host);
    pc::MachineScope scope(machine);
    device::GraphicsContext graphics;
    graphics.open(int16_t(bgi::VGA), int16_t(mode));
    scene::loadScenePalette();
    const int16_t maxX = int16_t(bgi::getmaxx()), maxY = int16_t(bgi::getmaxy());
    graphics.defineViewport(1, 0, 0, maxX, maxY);
    graphics.selectViewport(1);
    draw(graphics);

    test_support::RgbImage image;
    image.width = maxX + 1;
    image.height = maxY + 1;
    std::vector<uint32_t> shown(size_t(image.width) * image.height);
    machine.vga.renderShownPage(shown.data());
    for (uint32_t p : shown)
        image.rgb.insert(image.rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    bgi::closegraph();
    return image;
}

uint32_t sceneRgb(int colour) {
    test_support::RgbImage image = drawReference(
        bgi::VGAMED,
        [colour](device::GraphicsContext& graphics) { graphics.fillViewport(1, int16_t(colour)); });
    return image.pixel(0, 0);
}

uint32_t registerRgb(int red, int green, int blue) {
    auto widen = [](int level) { return uint32_t(level << 2 | level >> 4); };
    return widen(red) << 16 | widen(green) << 8 | widen(blue);
}

Ink inkIn(const test_support::RgbImage& image, int left, int top, int right, int bottom) {
    Ink ink;
    ink.left = image.width;
    ink.top = image.height;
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
