// The window's first size on common screens.
#include "hosts/sdl/first_window_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::WindowSize;

TEST(FirstWindowSize, IsTheLargest4x3WithinTwoThirdsOfTheMonitor) {
    struct Case {
        std::string screen;
        int usableWidth, usableHeight;
        WindowSize window;
    };
    const std::vector<Case> cases = {
        // A laptop: the height decides, the more so with a panel of 32 lines.
        {"1366x768", 1366, 768, {680, 510}},
        {"1366x768 with a panel", 1366, 736, {652, 489}},
        {"1920x1080", 1920, 1080, {960, 720}},
        {"3840x2160", 3840, 2160, {1920, 1440}},
        // A 5:4 screen: the width decides.
        {"1280x1024", 1280, 1024, {852, 639}},
        // Two monitors: each window is sized by the monitor it opens on.
        {"first of two, 1920x1080", 1920, 1080, {960, 720}},
        {"second of two, 2560x1440", 2560, 1440, {1280, 960}},
        {"portrait 1080x1920", 1080, 1920, {720, 540}},
        // Too small for two thirds to make sense: the smallest window.
        {"400x300", 400, 300, {320, 240}},
    };
    for (const Case& c : cases) {
        WindowSize window = hosts::firstWindowSize(c.usableWidth, c.usableHeight);
        EXPECT_EQ(window, c.window) << c.screen << ": " << window.width << "x" << window.height;
        EXPECT_EQ(window.width * 3, window.height * 4) << c.screen << ": not 4:3";
    }
}

}  // namespace
