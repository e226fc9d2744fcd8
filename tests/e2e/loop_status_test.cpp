// The status line of the running animation, read from snapshots of the
// real program: how long a range message stands, which panel a command
// shows, and the settings panel. Out of season, so that no bulb shares the
// texts' colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_support.h"
#include "support/program_run.h"

namespace e2e {
namespace {

constexpr int kLabelColour = 12, kMinimumColour = 5;

class StatusLineRun : public testing::Test {
  protected:
    StatusLineRun() { dir.writeSettings(settingsWith({{"title", "n"}, {"snow_speed", "50"}})); }

    // Runs with the keys, a snapshot at each frame given, ending after lastFrame.
    std::vector<test_support::RgbImage> run(const std::vector<std::pair<int, std::string>>& keys,
                                            const std::vector<int>& snapshotFrames, int lastFrame) {
        std::vector<std::string> args = headlessArgs("2024-06-01");
        if (!keys.empty()) args.push_back(keysOption(keys));
        for (int frame : snapshotFrames)
            args.push_back("--snapshot=" + std::to_string(frame) + ":" + picture(frame).string());
        args.push_back("--frames=" + std::to_string(lastFrame));
        RunResult result = dir.run(args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        std::vector<test_support::RgbImage> images;
        for (int frame : snapshotFrames) images.push_back(readSnapshot(picture(frame)));
        return images;
    }
    std::filesystem::path picture(int frame) const {
        return dir.path() / ("frame" + std::to_string(frame) + ".png");
    }

    // The single panel line: label and value centred on x = 320 from an even x.
    static bool panelShown(const test_support::RgbImage& image, const std::string& label,
                           const std::string& value) {
        return compareTexts(image, panelLine(label, value)).shown();
    }
    static int labelPixelsInPanelBand(const test_support::RgbImage& image) {
        return countColour(image, 0, 10, 639, 40, sceneRgb(kLabelColour));
    }
    static bool minimumMessage(const test_support::RgbImage& image) {
        return compareText(image, 10, 10, kMinimumColour, "MINIMUM snow speed.").shown();
    }
    static int minimumColourPixels(const test_support::RgbImage& image) {
        return countColour(image, 0, 5, 320, 30, sceneRgb(kMinimumColour));
    }

    ProgramDir dir;
};

// X at the snow speed's minimum: the message comes in the frame after the
// key and stands 20 frames.
TEST_F(StatusLineRun, RangeMessageStandsTwentyFrames) {
    auto images = run({{1, "x"}}, {2, 20, 21, 23}, 25);
    EXPECT_TRUE(minimumMessage(images[0]));
    EXPECT_TRUE(minimumMessage(images[1]));
    EXPECT_TRUE(minimumMessage(images[2]));
    EXPECT_EQ(minimumColourPixels(images[3]), 0) << "the message is erased after 20 frames";
}

TEST_F(StatusLineRun, RangeMessageOutlastsAKeyWithoutCommand) {
    auto images = run({{1, "x"}, {5, "e"}, {6, "SPACE"}, {7, "S-F1"}}, {10}, 12);
    EXPECT_TRUE(minimumMessage(images[0]));
}

TEST_F(StatusLineRun, NextCommandErasesRangeMessage) {
    auto images = run({{1, "x"}, {5, "F8"}}, {5, 6}, 8);
    EXPECT_TRUE(minimumMessage(images[0]));
    EXPECT_EQ(minimumColourPixels(images[1]), 0);
}

// A, then B while the snowflake panel stands: the panel goes and the
// blinking panel is not shown; B again within its 30 frames shows it.
TEST_F(StatusLineRun, AnotherCommandsPanelOnlyErasesTheStandingOne) {
    auto images = run({{1, "a"}, {5, "b"}, {10, "b"}}, {3, 7, 12}, 14);
    EXPECT_TRUE(panelShown(images[0], "SnowFlakes: ", "150 "));
    EXPECT_EQ(labelPixelsInPanelBand(images[1]), 0);
    // blinking starts on: the first B turned it off, the second on again
    EXPECT_TRUE(panelShown(images[2], "Blinking: ", "ON "));
}

TEST_F(StatusLineRun, PanelRedrawnWithNewValueStandsThirtyFramesFromTheLastPress) {
    auto images = run({{1, "a"}, {11, "a"}}, {3, 13, 40, 43}, 45);
    EXPECT_TRUE(panelShown(images[0], "SnowFlakes: ", "150 "));
    EXPECT_TRUE(panelShown(images[1], "SnowFlakes: ", "200 "));
    EXPECT_TRUE(panelShown(images[2], "SnowFlakes: ", "200 ")) << "30 frames after frame 12";
    EXPECT_EQ(labelPixelsInPanelBand(images[3]), 0);
}

TEST_F(StatusLineRun, PanelsOfTheOtherCommands) {
    auto images = run({{1, "F9"}, {40, "m"}, {80, "F6"}, {120, "k"}}, {3, 42, 82, 122}, 124);
    EXPECT_TRUE(panelShown(images[0], "Auto-Color: ", "OFF"));
    EXPECT_TRUE(panelShown(images[1], "Mono-Color: ", "ON "));
    EXPECT_TRUE(panelShown(images[2], "Delay: ", "9 "));
    EXPECT_TRUE(panelShown(images[3], "Branches: ", "63 "));
}

TEST_F(StatusLineRun, SettingsPanelShowsSixLinesForFiftyFrames) {
    auto images = run({{1, "F10"}}, {3, 51, 53}, 55);
    struct Line {
        int y;
        std::string label, value;
    };
    const std::vector<Line> lines = {
        {15, "SnowFlakes: ", "100 "}, {27, "Branches: ", "60 "},   {39, "Blinking: ", "ON "},
        {51, "Auto-Color: ", "ON"},   {63, "Mono-Color: ", "OFF"}, {75, "Delay: ", "8 "},
    };
    std::vector<TextPiece> panel;
    for (const Line& line : lines) {
        std::vector<TextPiece> pieces = panelLine(line.label, line.value, 10, line.y);
        panel.insert(panel.end(), pieces.begin(), pieces.end());
    }
    TextComparison shown = compareTexts(images[0], panel);
    EXPECT_TRUE(shown.shown(10)) << shown.differing << " pixels differ";
    EXPECT_TRUE(compareTexts(images[1], panel).shown(10)) << "still there at frame 51";
    EXPECT_EQ(countColour(images[2], 0, 10, 639, 90, sceneRgb(kLabelColour)), 0);
}

}  // namespace
}  // namespace e2e
