// The opening title through the real program. With the settings' title on,
// the run (virtual clock, ticks of about 55 ms) goes: the 640 x 350 mode and
// its 500 ms wait, the 640 x 480 mode, the name and ownership lines fading in
// until about 1300 ms, the dedication fading in from about 1850 ms to 2500
// ms, the title standing until about 3550 ms while the scene is built, the
// two fade-outs until about 5150 ms, and the first frame of the animation
// after the next 500 ms wait.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/scene_startup.h"
#include "device/graphics_context.h"
#include "pc/graphics.h"
#include "scene/scene_palette.h"
#include "screens_support.h"
#include "settings/title_screen.h"

namespace {

using test_support::ProgramDir;
using test_support::RunResult;
using namespace e2e::screens;
using settings::TitleScreen;

constexpr int kInFirstFade = 900;       // ms: the name and ownership lines half faded in
constexpr int kFirstGroupShown = 1550;  // ms: name and ownership in, no dedication yet
constexpr int kAllShown = 3000;         // ms: every line in, the scene being built

uint32_t titleRgb(int entry) {
    const settings::TitleColour& c = TitleScreen::kTitlePalette[size_t(entry)];
    return registerRgb(c.red, c.green, c.blue);
}

// The title as the program draws it, in its faded-in colours; the dedication
// still black unless withDedication.
test_support::RgbImage titleReference(bool withDedication) {
    return drawReference(bgi::VGAHI, [withDedication](device::GraphicsContext& graphics) {
        TitleScreen title(graphics, scene::scenePalette, app::ownershipLine(), nullptr);
        title.drawTitleTexts();
        bgi::palettetype registers{};
        bgi::getpalette(&registers);
        for (int entry : {4, 12, 13, 15}) {
            const bool lit = withDedication || (entry != 12 && entry != 13);
            const settings::TitleColour& c = TitleScreen::kTitlePalette[size_t(entry)];
            bgi::setrgbpalette(registers.colors[entry], lit ? c.red : 0, lit ? c.green : 0,
                               lit ? c.blue : 0);
        }
    });
}

class ScreensTitle : public ::testing::Test {
  protected:
    RunResult run(std::vector<std::string> extra) {
        RunResult result = dir.run(headless(std::move(extra)));
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return result;
    }
    test_support::RgbImage snapshot(const std::string& name) {
        return readSnapshot(dir.path() / name);
    }

    ProgramDir dir;
};

TEST_F(ScreensTitle, FiveCentredLinesFadeInInTheirColours) {
    run({atMillis("snapshot", kFirstGroupShown, "first.png"),
         atMillis("snapshot", kAllShown, "all.png"), "--frames=3"});

    test_support::RgbImage all = snapshot("all.png");
    ASSERT_EQ(all.width, 640);
    ASSERT_EQ(all.height, 480);
    struct Line {
        int y;
        int colour;
    };
    const Line lines[] = {{170, 15}, {183, 4}, {195, 4}, {235, 12}, {248, 13}};
    for (const Line& line : lines) {
        SCOPED_TRACE(line.y);
        Ink ink = inkIn(all, 0, line.y, 639, line.y + 10);
        ASSERT_GT(ink.pixels, 50);
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 319.5, 4.0) << "centred";
        EXPECT_EQ(ink.colours, (std::map<uint32_t, int>{{titleRgb(line.colour), ink.pixels}}));
    }
    EXPECT_EQ(inkIn(all, 0, 0, 639, 479).pixels, inkIn(all, 0, 170, 639, 258).pixels)
        << "nothing but the lines";

    test_support::RgbImage expected = titleReference(true);
    EXPECT_EQ(all.rgb, expected.rgb) << "the lines as the title draws them";

    test_support::RgbImage first = snapshot("first.png");
    EXPECT_EQ(inkIn(first, 0, 230, 639, 479).pixels, 0) << "the dedication is still dark";
    EXPECT_EQ(first.rgb, titleReference(false).rgb);
}

// The key is read at the next step of the fade, within a tick; the title is
// cleared, the scene is built and the animation starts without the rest.
TEST_F(ScreensTitle, ASpaceInTheFirstFadeClearsTheScreenAtOnce) {
    std::vector<std::string> args = {atMillis("keys", kInFirstFade, "SPACE"), "--frames=250"};
    const int moments[] = {kInFirstFade - 100, kInFirstFade + 60, 1300, 1700, 2200, 2600, 3000};
    for (int ms : moments) args.push_back(atMillis("snapshot", ms, snapshotName(ms)));
    run(args);

    test_support::RgbImage fading = snapshot(snapshotName(kInFirstFade - 100));
    EXPECT_EQ(fading.height, 480);
    EXPECT_GT(inkIn(fading, 0, 0, 639, 479).pixels, 0) << "the title was fading in";

    int framesOfTheScene = 0;
    for (int ms : moments) {
        if (ms <= kInFirstFade) continue;
        SCOPED_TRACE(ms);
        test_support::RgbImage image = snapshot(snapshotName(ms));
        Ink ink = inkIn(image, 0, 0, image.width - 1, image.height - 1);
        if (image.height == 480 || ms == kInFirstFade + 60) {
            EXPECT_EQ(ink.pixels, 0) << "the title is gone and the dedication never shows";
        } else {
            EXPECT_EQ(image.height, 350);
            framesOfTheScene += ink.pixels > 0;
        }
    }
    EXPECT_GE(framesOfTheScene, 4) << "the animation runs where the title would still stand";
}

// ESC in a fade ends the run on the spot: running goes back to n and nothing
// else is saved, not even the switches' changes. Any other key only cuts the
// title short and the run goes on to its orderly end, which saves them.
TEST(ScreensTitleKeys, EscapeInAFadeEndsTheRunWithoutSaving) {
    struct Case {
        const char* what;
        std::string key;
        int ms;
        bool ends;
    };
    const Case cases[] = {
        {"ESC in the first fade", "ESC", kInFirstFade, true},
        {"ESC while the scene is built", "ESC", kAllShown, true},
        {"F1 in the first fade", "F1", kInFirstFade, false},
    };
    const std::string original = settingsWith({{"zoom", "80"}, {"running", "n"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramDir dir;
        dir.writeSettings(original);
        RunResult result = dir.run(headless({"-A0", atMillis("keys", c.ms, c.key), "--frames=3"}));
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        auto keys = dir.settingsKeys();
        EXPECT_EQ(keys["running"], "n");
        EXPECT_EQ(keys["errors"], "");
        EXPECT_EQ(keys["zoom"], "80");
        if (c.ends) {
            EXPECT_EQ(dir.settingsText(), original) << "nothing saved";
        } else {
            EXPECT_EQ(keys["auto_orbit"], "n") << "the orderly end saves the switch";
        }
    }
}

// The fades change four colour registers; after the title the scene shows its
// own colours, the same picture as a run without the title (once the help
// hint that follows the title has gone, after 30 frames).
TEST(ScreensTitlePalette, TheScenesColoursAreWholeAfterTheTitle) {
    test_support::RgbImage frames[2], pages[2];
    for (int title = 0; title < 2; ++title) {
        ProgramDir dir;
        dir.writeSettings(settingsWith({{"title", title ? "y" : "n"}}));
        RunResult result = dir.run(
            headless({"--snapshot=35:page1.png", "--snapshot=36:page2.png", "--frames=37"}));
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        frames[title] = readSnapshot(dir.path() / "page1.png");
        pages[title] = readSnapshot(dir.path() / "page2.png");
    }
    ASSERT_EQ(frames[1].height, 350);
    EXPECT_GT(inkIn(frames[1], 0, 0, 639, 349).pixels, 500);
    EXPECT_EQ(frames[1].rgb, frames[0].rgb);
    EXPECT_EQ(pages[1].rgb, pages[0].rgb);

    std::set<uint32_t> sceneColours;
    for (int c = 0; c < 16; ++c) sceneColours.insert(sceneRgb(c));
    for (const auto& [rgb, count] : inkIn(frames[1], 0, 0, 639, 349).colours)
        EXPECT_TRUE(sceneColours.count(rgb)) << std::hex << rgb;
}

}  // namespace
