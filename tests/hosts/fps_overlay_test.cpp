#include "hosts/sdl/fps_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using hosts::FpsOverlay;
using namespace std::chrono_literals;

// A second of shown pictures and page flips, evenly spread (the first
// starts the count), then the first event of the next second, which ends it.
std::string rateText(int shown, int flipped) {
    FpsOverlay overlay;
    const FpsOverlay::Clock::time_point start{};
    for (int i = 0; i < shown; ++i) overlay.frameShown(start + 1s * i / shown);
    for (int i = 0; i < flipped; ++i) overlay.programFrame(start + 1s * i / flipped);
    overlay.frameShown(start + 1s);
    return overlay.text();
}

TEST(FpsOverlay, ShowsTheProgramsRateWhereItDiffers) {
    struct Case {
        int shown, flipped;
        const char* text;
    };
    for (Case c : {Case{70, 70, "70 fps"}, Case{70, 69, "70 fps"},  // a frame cut off
                   Case{60, 70, "60 fps, program 70"}, Case{70, 35, "70 fps, program 35"},
                   Case{70, 0, "70 fps"}}) {  // the title screen flips no page
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rateText(c.shown, c.flipped), c.text);
    }
}

TEST(FpsOverlay, NothingIsDrawnBeforeTheFirstSecond) {
    FpsOverlay overlay;
    overlay.frameShown(FpsOverlay::Clock::time_point{});
    overlay.frameShown(FpsOverlay::Clock::time_point{} + 500ms);
    const hosts::PictureRect picture{0, 0, 640, 480};
    EXPECT_EQ(overlay.box(picture).width, 0);
    std::vector<uint32_t> window(640 * 480, 0);
    overlay.drawInto(window.data(), 640, picture);
    EXPECT_TRUE(std::all_of(window.begin(), window.end(), [](uint32_t p) { return p == 0; }));
}

// The box stands at the picture's corner, inside the picture, in the box's
// colours with the text in it; the rest of the window is left as it was.
TEST(FpsOverlay, TheBoxStandsAtThePicturesCornerWithinIt) {
    struct Case {
        hosts::PictureRect picture;
        int window, windowHeight;
    };
    for (Case c : {Case{{0, 32, 1280, 960}, 1280, 1024}, Case{{10, 0, 60, 45}, 80, 45}}) {
        SCOPED_TRACE(c.picture.width);
        FpsOverlay overlay;
        const FpsOverlay::Clock::time_point start{};
        for (int i = 0; i < 70; ++i) overlay.frameShown(start + 1s * i / 70);
        overlay.frameShown(start + 1s);
        ASSERT_TRUE(overlay.textChanged());
        const hosts::PictureRect box = overlay.box(c.picture);
        EXPECT_EQ(box.x, c.picture.x);
        EXPECT_EQ(box.y, c.picture.y);
        EXPECT_LE(box.width, c.picture.width);
        EXPECT_LE(box.height, c.picture.height);
        std::vector<uint32_t> window(size_t(c.window) * size_t(c.windowHeight), 0x123456);
        overlay.drawInto(window.data(), c.window, c.picture);
        EXPECT_FALSE(overlay.textChanged());
        size_t text = 0;
        for (int y = 0; y < c.windowHeight; ++y)
            for (int x = 0; x < c.window; ++x) {
                const uint32_t pixel = window[size_t(y) * size_t(c.window) + size_t(x)] & 0xFFFFFF;
                const bool inside =
                    x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
                if (!inside) {
                    ASSERT_EQ(pixel, 0x123456u) << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(pixel == FpsOverlay::kText || pixel == FpsOverlay::kBox);
                text += pixel == FpsOverlay::kText;
            }
        EXPECT_GT(text, 10u);
    }
}

}  // namespace
