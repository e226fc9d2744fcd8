// The whole scene drawn frame by frame as the main loop does, and the shown
// page written as a picture and read back.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "device/plotting.h"
#include "hosts/headless/snapshot.h"
#include "scene/camera_motion.h"
#include "scene/colour_pairs.h"
#include "scene/snow_field.h"
#include "scene/tree.h"
#include "scene_fixture.h"
#include "support/png_reader.h"

namespace scene_test {
namespace {

TEST_F(SceneTest, SnapshotShowsTheTreeInTheSnow) {
    scene::SnowField snow(viewer, graphics, 2000);
    while (snow.count() < snow.capacity()) snow.addFlakes();
    scene::Tree tree(viewer, graphics, 20);
    tree.setBoxStart(bgi::getmaxx(), bgi::getmaxy(), 0, 0);
    tree.generate(0, 0, 0, scene::kWhitePair, false);
    tree.resetBlinking();
    scene::CameraMotion camera(viewer);
    const scene::TreeLights lights{.lightsOn = true, .starOn = true, .blinking = true};

    for (int frame = 0; frame < 300; ++frame) snow.fall(120);  // snow at every height
    camera.startMove(true);
    for (int frame = 0; frame < 40; ++frame) {
        graphics.toggleActivePage();
        snow.erase();
        tree.eraseBox();
        snow.fall(120);
        camera.step(true, 1.5707963267948966);
        snow.draw();
        tree.draw(lights);
        graphics.toggleVisualPage();
        device::resetGraphicsRegisters();
    }

    const std::string path = ::testing::TempDir() + "scene_snapshot.png";
    std::string error;
    ASSERT_TRUE(hosts::writeSnapshot(machine.vga, machine.vga.startAddress(), path, error))
        << error;
    test_support::RgbImage image;
    ASSERT_TRUE(test_support::readPng(path, image, error)) << error;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    std::cout << "snapshot: " << path << "\n";

    // The picture's colours through the scene palette.
    const auto& shown = machine.vga.shownColours();
    const auto rgb = [&](int colour) { return shown[colour] & 0xFFFFFF; };
    std::vector<int> counts(16, 0);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 16; ++c)
                if (image.pixel(x, y) == rgb(c)) {
                    ++counts[c];
                    break;
                }
    EXPECT_GT(counts[scene::Tree::kBranchColour], 800);  // green branches
    EXPECT_GT(counts[scene::Tree::kTrunkColour], 20);    // the brown trunk
    EXPECT_GT(counts[15], 300);                          // white snow and star
    EXPECT_GT(counts[0], 640 * 350 * 9 / 10);            // a night sky
}

}  // namespace
}  // namespace scene_test
