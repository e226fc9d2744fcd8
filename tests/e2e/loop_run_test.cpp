// The running animation through the real program in headless mode: the
// season of the lights, the star colour, the help screen, the hint, the
// keys typed ahead, the snow thickening and the camera's own moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "loop_support.h"
#include "support/program_run.h"

namespace e2e {
namespace {

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Runs a copy of the program with the title off and takes one snapshot.
test_support::RgbImage snapshotOf(const std::vector<std::string>& args, int frame,
                                  const std::map<std::string, std::string>& settings = {}) {
    ProgramDir dir;
    std::map<std::string, std::string> values = settings;
    values.emplace("title", "n");
    dir.writeSettings(settingsWith(values));
    std::filesystem::path picture = dir.path() / "frame.png";
    RunResult run =
        dir.run(with(args, {"--snapshot=" + std::to_string(frame) + ":" + picture.string(),
                            "--frames=" + std::to_string(frame + 1)}));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return readSnapshot(picture);
}

// --- the season -------------------------------------------------------------

// The lights and the star only change the tree's own pixels, and draw no
// random numbers: runs on different dates differ only there.
TEST(Season, LightsAndStarOffFrom16JanuaryTo30September) {
    test_support::RgbImage off = snapshotOf(headlessArgs("2024-06-01"), 3);
    test_support::RgbImage on = snapshotOf(headlessArgs("2024-12-24"), 3);
    Difference lit = difference(off, on);
    EXPECT_GT(lit.pixels, 20) << "the lit tree differs from the dark one";

    struct DateCase {
        const char* date;
        bool inSeason;
    };
    for (DateCase c : {DateCase{"2024-01-16", false}, DateCase{"2024-09-30", false},
                       DateCase{"2024-10-01", true}, DateCase{"2025-01-15", true},
                       DateCase{"2025-01-01", true}, DateCase{"2024-03-31", false}}) {
        test_support::RgbImage image = snapshotOf(headlessArgs(c.date), 3);
        EXPECT_EQ(difference(image, c.inSeason ? on : off).pixels, 0) << c.date;
    }
}

// L out of season lights the bulbs; the star stays off until F8.
TEST(Season, LightsAndStarSwitchedOnByHand) {
    test_support::RgbImage inSeason = snapshotOf(headlessArgs("2024-12-24"), 6);
    test_support::RgbImage both =
        snapshotOf(with(headlessArgs("2024-06-01"), {keysOption({{1, "l"}, {2, "F8"}})}), 6);
    EXPECT_EQ(difference(both, inSeason).pixels, 0);
    test_support::RgbImage lightsOnly =
        snapshotOf(with(headlessArgs("2024-06-01"), {keysOption({{1, "l"}})}), 6);
    Difference star = difference(lightsOnly, inSeason);
    EXPECT_GT(star.pixels, 0);
    EXPECT_LE(star.right - star.left, 12) << "only the star differs";
    EXPECT_LE(star.bottom - star.top, 12);
}

// --- the star colour ----------------------------------------------------------

// F7 gives a random colour, then white again, alternating. The first frames
// draw no other random numbers, so everything else stays the same.
TEST(StarColour, AlternatesBetweenRandomAndWhite) {
    test_support::RgbImage white = snapshotOf(headlessArgs(), 12);
    std::vector<std::pair<int, std::string>> keys;
    for (int presses = 1; presses <= 4; ++presses) {
        keys.emplace_back(2 * presses, "F7");
        test_support::RgbImage image = snapshotOf(with(headlessArgs(), {keysOption(keys)}), 12);
        Difference d = difference(image, white);
        if (presses % 2 == 0) {
            EXPECT_EQ(d.pixels, 0) << presses << " presses: white again";
        } else {
            EXPECT_GT(d.pixels, 0) << presses << " presses: a colour of the bulbs";
            EXPECT_LE(d.right - d.left, 12) << "only the star";
            EXPECT_LE(d.bottom - d.top, 12);
        }
    }
}

// --- the help screen -------------------------------------------------------------

class HelpScreen : public testing::Test {
  protected:
    void SetUp() override { dir.writeSettings(settingsWith({{"title", "n"}})); }
    // Pixels of the help texts' colours in the lower part: key labels (13) and
    // descriptions (12). Out of season nothing else has them.
    static int helpTextPixels(const test_support::RgbImage& image) {
        return countColour(image, 0, 232, 639, 349, sceneRgb(13)) +
               countColour(image, 0, 232, 639, 349, sceneRgb(12));
    }
    ProgramDir dir;
};

// F1 opens the help, ESC closes it and puts the viewer back, a second ESC
// ends the run in order (no --frames: nothing else would end it).
TEST_F(HelpScreen, EscClosesItAndASecondEscEndsTheRun) {
    std::filesystem::path shown = dir.path() / "help.png", closed = dir.path() / "closed.png";
    RunResult run =
        dir.run(with(headlessArgs("2024-06-01"),
                     {keysOption({{1, "F1"}, {5, "F1"}, {10, "ESC"}, {20, "ESC"}}),
                      "--snapshot=8:" + shown.string(), "--snapshot=15:" + closed.string()}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_GT(helpTextPixels(readSnapshot(shown)), 500);
    EXPECT_EQ(helpTextPixels(readSnapshot(closed)), 0);
    auto keys = dir.settingsKeys();
    EXPECT_EQ(keys["running"], "n");
    // The way back runs along the line of sight from the lowered place, a
    // little steeper than the way in: the viewer comes back within a few units.
    EXPECT_LE(std::abs(settingNumber(dir, "viewer_x") - 5400), 4);
    EXPECT_LE(std::abs(settingNumber(dir, "viewer_y") - 3600), 15);
    EXPECT_LE(std::abs(settingNumber(dir, "viewer_z") - 5400), 4);
    EXPECT_EQ(keys["updown_enabled"], "y");
}

TEST_F(HelpScreen, ZoomWhileShownIsKeptAfterClosing) {
    RunResult run = dir.run(
        with(headlessArgs("2024-06-01"), {keysOption({{1, "h"}, {3, "z"}, {5, "q"}, {7, "q"}})}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(dir.settingsKeys()["zoom"], "61");
}

// --- the hint and the keys typed ahead ---------------------------------------------

// With the title on, a space cuts it short and the next key waits for the
// hint. ESC there ends the run before the first frame, in order (the -U0
// switch is saved).
TEST(Hint, EscWaitingAtTheHintEndsTheRunBeforeTheFirstFrame) {
    ProgramDir dir;
    std::filesystem::path first = dir.path() / "first.png";
    RunResult run = dir.run(with(headlessArgs(), {"-U0", keysOption({{0, "SPACE"}, {0, "ESC"}}),
                                                  "--snapshot=1:" + first.string()}));
    EXPECT_NE(run.err.find("ended at frame 0"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(first));
    auto keys = dir.settingsKeys();
    EXPECT_EQ(keys["updown_enabled"], "n");
    EXPECT_EQ(keys["running"], "n");
}

TEST(Hint, AnotherKeyWaitingIsConsumedAndDoesNothing) {
    ProgramDir dir;
    RunResult run = dir.run(
        with(headlessArgs(), {keysOption({{0, "SPACE"}, {0, "x"}, {3, "s"}}), "--frames=6"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(dir.settingsKeys()["snow_speed"], "130") << "x did nothing, s worked";
}

TEST(Hint, NoHintWithTheTitleOff) {
    test_support::RgbImage image = snapshotOf(headlessArgs("2024-06-01"), 3);
    EXPECT_EQ(countColour(image, 260, 305, 420, 325, sceneRgb(15)) <= 4, true)
        << "no hint text (a flake or two at most)";
}

TEST(TypedAhead, OneKeyPerFrameTheRestIsDiscarded) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"}}));
    RunResult run =
        dir.run(with(headlessArgs(), {keysOption({{1, "x"}, {1, "x"}, {1, "x"}}), "--frames=5"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(dir.settingsKeys()["snow_speed"], "110");
}

// Letters with Ctrl or Alt and function keys with Shift are keys of their
// own, which match no command; ESC with Ctrl held (the same key word as ESC,
// told apart only by the shift flags) does not end the run.
TEST(ShiftedKeys, MatchNoCommand) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"}}));
    std::filesystem::path picture = dir.path() / "frame.png";
    RunResult run = dir.run(
        with(headlessArgs("2024-06-01"), {keysOption({{1, "S-F1"},
                                                      {2, "C-x"},
                                                      {3, "A-x"},
                                                      {4, "A-F3"},
                                                      {5, "S-F10"},
                                                      {6, "C-F5"},
                                                      {7, "C-ESC"}}),
                                          "--snapshot=8:" + picture.string(), "--frames=9"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_TRUE(std::filesystem::exists(picture)) << "the run went on past Ctrl+ESC";
    auto keys = dir.settingsKeys();
    EXPECT_EQ(keys["snow_speed"], "120");
    EXPECT_EQ(keys["pitch"], "2000");
    EXPECT_EQ(keys["frame_delay"], "8");
    test_support::RgbImage image = readSnapshot(picture);
    EXPECT_EQ(countColour(image, 0, 0, 639, 349, sceneRgb(12)), 0) << "no help, no panel";
}

// --- the snow thickening -------------------------------------------------------------

// The headless machine draws far faster than 20 frames a second: every 100
// frames the snow grows by 50 flakes, up to max_flakes. R then shows the
// count less 50.
struct GrowthCase {
    const char* name;
    std::string frameRate, frameDelay, maxFlakes;
    int reduceAt;
    std::string countShown;        // after the R
    std::string frameSwitch = "";  // -F given on the command line
};

class SnowGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(SnowGrowth, FiftyMoreEveryCheckWhileTheMachineKeepsUp) {
    const GrowthCase& c = GetParam();
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"},
                                    {"frame_rate", c.frameRate},
                                    {"frame_delay", c.frameDelay},
                                    {"max_flakes", c.maxFlakes}}));
    std::filesystem::path picture = dir.path() / "count.png";
    std::vector<std::string> args = {
        keysOption({{c.reduceAt, "r"}}),
        "--snapshot=" + std::to_string(c.reduceAt + 2) + ":" + picture.string(),
        "--frames=" + std::to_string(c.reduceAt + 4)};
    if (!c.frameSwitch.empty()) args.push_back(c.frameSwitch);
    RunResult run = dir.run(with(headlessArgs("2024-06-01"), args));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    test_support::RgbImage image = readSnapshot(picture);
    TextComparison panel = compareTexts(image, panelLine("SnowFlakes: ", c.countShown));
    EXPECT_TRUE(panel.shown()) << "expected " << c.countShown << ": " << panel.differing
                               << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(
    Loop, SnowGrowth,
    testing::Values(
        // checks at frames 100, 200, 300: 100 + 150 flakes, R leaves 200
        GrowthCase{"ThreeChecks", "20", "8", "2000", 350, "200 "},
        GrowthCase{"BeforeTheFirstCheck", "20", "8", "2000", 90, "50  "},
        // 200 at the most: R leaves 150
        GrowthCase{"NeverPastMaxFlakes", "20", "8", "200", 450, "150 "},
        // 300 frames of at least 20 ms take over 5 s: no growth
        GrowthCase{"TooSlowForSixty", "60", "20", "2000", 650, "50  "},
        // -F out of range checks as the bounded rate does: -F0 and -F-5
        // as 5 (checks at 25, 50, 75), -F7000 as 60 (every 300)
        GrowthCase{"FrameSwitchZero", "20", "8", "2000", 95, "200 ", "-F0"},
        GrowthCase{"FrameSwitchNegative", "20", "8", "2000", 95, "200 ", "-F-5"},
        GrowthCase{"FrameSwitchTooLarge", "20", "0", "2000", 350, "100 ", "-F7000"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// --- the camera's own moves ----------------------------------------------------------

// The first move starts 300 frames in; with auto_orbit off none starts.
TEST(CameraMoves, AutoOrbitOffKeepsTheCameraStill) {
    struct Case {
        std::string autoOrbit;
        bool moved;
    };
    for (Case c : {Case{"n", false}, Case{"y", true}}) {
        ProgramDir dir;
        dir.writeSettings(settingsWith({{"title", "n"}, {"auto_orbit", c.autoOrbit}}));
        RunResult run = dir.run(with(headlessArgs(), {"--frames=520"}));
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        auto keys = dir.settingsKeys();
        bool moved =
            keys["viewer_x"] != "5400" || keys["viewer_y"] != "3600" || keys["viewer_z"] != "5400";
        EXPECT_EQ(moved, c.moved) << "auto_orbit " << c.autoOrbit;
    }
}

TEST(CameraMoves, NoMoveBeforeFrame300) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"}}));
    RunResult run = dir.run(with(headlessArgs(), {"--frames=299"}));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    auto keys = dir.settingsKeys();
    EXPECT_EQ(keys["viewer_x"], "5400");
    EXPECT_EQ(keys["viewer_y"], "3600");
    EXPECT_EQ(keys["viewer_z"], "5400");
}

}  // namespace
}  // namespace e2e
