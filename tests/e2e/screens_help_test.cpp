// The help screen through the real program: F1 shows the command summary
// under the narrowed scene on both pages, ESC takes it away again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/graphics_context.h"
#include "pc/graphics.h"
#include "screens_support.h"
#include "settings/help_screen.h"

namespace {

using test_support::ProgramDir;
using test_support::RunResult;
using namespace e2e::screens;

constexpr int kBandBottom = 230;  // the scene's band while the help shows
constexpr int kOpenFrame = 5;

// The summary as the help screen draws it on a black page.
const test_support::RgbImage& helpReference() {
    static const test_support::RgbImage image = drawReference(
        bgi::VGAMED, [](device::GraphicsContext& graphics) { settings::drawHelp(graphics); });
    return image;
}

class ScreensHelp : public ::testing::Test {
  protected:
    void SetUp() override { dir.writeSettings(settingsWith({{"title", "n"}})); }

    void run(std::vector<std::string> extra) {
        RunResult result = dir.run(headless(std::move(extra)));
        ASSERT_EQ(result.exitStatus, 0) << result.err;
    }
    test_support::RgbImage snapshot(const std::string& name) {
        return readSnapshot(dir.path() / name);
    }

    ProgramDir dir;
};

// Both pages, shown one after the other, carry the whole summary from y 232
// down and the scene above y 231.
TEST_F(ScreensHelp, TheSummaryStandsUnderTheSceneBand) {
    run({test_support::keysOption({{kOpenFrame, "F1"}}), "--snapshot=9:page1.png",
         "--snapshot=10:page2.png", "--frames=12"});
    const test_support::RgbImage& expected = helpReference();
    Ink reference = inkIn(expected, 0, 0, 639, 349);
    EXPECT_EQ(reference.top, 232) << "every text at or below y 232";

    for (const char* name : {"page1.png", "page2.png"}) {
        SCOPED_TRACE(name);
        test_support::RgbImage page = snapshot(name);
        ASSERT_EQ(page.height, 350);
        int differing = 0;
        for (int y = kBandBottom + 1; y < 350; ++y)
            for (int x = 0; x < 640; ++x) differing += page.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << "the summary below the band, nothing else";
        EXPECT_GT(inkIn(page, 0, 0, 639, kBandBottom).pixels, 300) << "the scene goes on above";
    }
}

// A gap row in a table moves the next row down by 4 pixels instead of 12:
// "  D" then a gap then "  C" in the first keyboard table at (9, 288).
TEST_F(ScreensHelp, AGapRowMovesTheNextRowByFour) {
    run({test_support::keysOption({{kOpenFrame, "F1"}}), "--snapshot=9:help.png", "--frames=12"});
    test_support::RgbImage page = snapshot("help.png");
    const uint32_t keyColour = sceneRgb(settings::kHelpKeyColour);
    // The tops of the key labels down the first table's key column.
    std::vector<int> tops;
    bool inRow = false;
    for (int y = 288; y < 350; ++y) {
        bool keyInk = false;
        for (int x = 9; x < 9 + 20; ++x) keyInk = keyInk || page.pixel(x, y) == keyColour;
        if (keyInk && !inRow) tops.push_back(y);
        inRow = keyInk;
    }
    ASSERT_EQ(tops.size(), 4u);
    EXPECT_EQ(tops[1] - tops[0], 12);
    EXPECT_EQ(tops[2] - tops[1], 16) << "12 for the row, 4 for the gap";
    EXPECT_EQ(tops[3] - tops[2], 12);
}

// After ESC the help is gone from both pages; the scene has the whole screen.
TEST_F(ScreensHelp, ClosingClearsBothPages) {
    run({test_support::keysOption({{kOpenFrame, "F1"}, {10, "ESC"}}), "--snapshot=12:page1.png",
         "--snapshot=13:page2.png", "--frames=15"});
    const test_support::RgbImage& expected = helpReference();
    Ink reference = inkIn(expected, 0, 0, 639, 349);
    ASSERT_GT(reference.pixels, 2000);
    for (const char* name : {"page1.png", "page2.png"}) {
        SCOPED_TRACE(name);
        test_support::RgbImage page = snapshot(name);
        // Where the summary stood, only the odd flake or branch may show now.
        int left = 0;
        for (int y = 232; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                left += expected.pixel(x, y) != 0 && page.pixel(x, y) == expected.pixel(x, y);
        EXPECT_LT(left, reference.pixels / 50);
        // Black but for the foot of the tree and a few flakes.
        EXPECT_LT(inkIn(page, 0, 232, 639, 349).pixels, reference.pixels / 10);
    }
}

// The help sets the magnification to 60 on the viewer only; closing it sets
// the viewer back to the zoom setting, as it stands then. A zoom key moves
// the magnification by one, so the saved zoom tells where it stood.
TEST(ScreensHelpZoom, ClosingBringsBackTheZoomSetting) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> keys;
        std::string zoom;
    };
    const Case cases[] = {
        {"F1, ESC", {{kOpenFrame, "F1"}, {10, "ESC"}}, "75"},
        {"F1, ESC, Z", {{kOpenFrame, "F1"}, {10, "ESC"}, {14, "z"}}, "76"},
        {"F1, Z: zoom 61 from magnification 60", {{kOpenFrame, "F1"}, {8, "z"}, {10, "ESC"}}, "61"},
        {"F1, Z, ESC, Z", {{kOpenFrame, "F1"}, {8, "z"}, {10, "ESC"}, {14, "z"}}, "62"},
        {"F1, W, ESC, W", {{kOpenFrame, "F1"}, {8, "w"}, {10, "ESC"}, {14, "w"}}, "58"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDir dir;
        dir.writeSettings(settingsWith({{"title", "n"}}));
        RunResult result = dir.run(headless({test_support::keysOption(c.keys), "--frames=20"}));
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(dir.settingsKeys()["zoom"], c.zoom);
    }
}

}  // namespace
