// The keyboard commands of the running animation, through the real program
// in headless mode: each command's limit, and which commands switch the
// automatic height moves off.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "loop_support.h"
#include "support/program_run.h"

namespace e2e {
namespace {

// One command pressed a number of times from a given settings file. The name becomes part of the
// gtest name, so it is made of letters and digits and must be unique. The first word of
// rangeMessage also picks the colour in which the message is looked for.
struct LimitCase {
    const char* name;
    std::map<std::string, std::string> start;  // settings file values
    std::string key;
    int presses;
    std::map<std::string, std::string> expected;  // settings file values after the run
    std::string rangeMessage;                     // the message of this limit
    bool messageShown;                            // the last press was against the limit
};

// Each value one step before its limit: one press reaches the limit, a
// second one shows the range message and changes nothing.
const std::vector<LimitCase> kLimitCases = {
    {"MoveDownFrom3600Reaches200After34",
     {},
     "d",
     34,
     {{"viewer_y", "200"}},
     "MINIMUM viewer height.",
     false},
    {"MoveDown35thPressIsTheMinimum",
     {},
     "d",
     35,
     {{"viewer_y", "200"}},
     "MINIMUM viewer height.",
     true},
    {"MoveUpTo10000",
     {{"viewer_y", "9900"}},
     "u",
     1,
     {{"viewer_y", "10000"}},
     "MAXIMUM viewer height.",
     false},
    {"MoveUpPast10000",
     {{"viewer_y", "9900"}},
     "u",
     2,
     {{"viewer_y", "10000"}},
     "MAXIMUM viewer height.",
     true},
    {"SnowFaster310To320",
     {{"snow_speed", "310"}},
     "s",
     1,
     {{"snow_speed", "320"}},
     "MAXIMUM snow speed.",
     false},
    {"SnowFasterAt320",
     {{"snow_speed", "310"}},
     "s",
     2,
     {{"snow_speed", "320"}},
     "MAXIMUM snow speed.",
     true},
    {"SnowSlower60To50",
     {{"snow_speed", "60"}},
     "x",
     1,
     {{"snow_speed", "50"}},
     "MINIMUM snow speed.",
     false},
    {"SnowSlowerAt50",
     {{"snow_speed", "60"}},
     "x",
     2,
     {{"snow_speed", "50"}},
     "MINIMUM snow speed.",
     true},
    {"LookDown100To50",
     {{"pitch", "100"}},
     "F3",
     1,
     {{"pitch", "50"}},
     "MINIMUM viewing pitch.",
     false},
    {"LookDownAt50",
     {{"pitch", "100"}},
     "F3",
     2,
     {{"pitch", "50"}},
     "MINIMUM viewing pitch.",
     true},
    {"LookUpTo4950",
     {{"pitch", "4900"}},
     "F4",
     1,
     {{"pitch", "4950"}},
     "MAXIMUM viewing pitch.",
     false},
    {"LookUpAt4950",
     {{"pitch", "4900"}},
     "F4",
     2,
     {{"pitch", "4950"}},
     "MAXIMUM viewing pitch.",
     true},
    {"MoreBranches49To50",
     {{"branches", "49"}},
     "k",
     1,
     {{"branches", "50"}},
     "MAXIMUM branches.",
     false},
    {"MoreBranchesAt50",
     {{"branches", "49"}},
     "k",
     2,
     {{"branches", "50"}},
     "MAXIMUM branches.",
     true},
    {"FewerBranches15To14",
     {{"branches", "15"}},
     "j",
     1,
     {{"branches", "14"}},
     "MINIMUM branches.",
     false},
    {"FewerBranchesAt14",
     {{"branches", "15"}},
     "j",
     2,
     {{"branches", "14"}},
     "MINIMUM branches.",
     true},
    {"ZoomIn199To200",
     {{"zoom", "199"}},
     "z",
     1,
     {{"zoom", "200"}},
     "MAXIMUM viewing magnification.",
     false},
    {"ZoomInAt200",
     {{"zoom", "199"}},
     "z",
     2,
     {{"zoom", "200"}},
     "MAXIMUM viewing magnification.",
     true},
    {"ZoomOut21To20",
     {{"zoom", "21"}},
     "w",
     1,
     {{"zoom", "20"}},
     "MINIMUM viewing magnification.",
     false},
    {"ZoomOutAt20",
     {{"zoom", "21"}},
     "w",
     2,
     {{"zoom", "20"}},
     "MINIMUM viewing magnification.",
     true},
    {"LessDelay1To0",
     {{"frame_delay", "1"}},
     "F5",
     1,
     {{"frame_delay", "0"}},
     "MINIMUM delay.",
     false},
    {"LessDelayAt0",
     {{"frame_delay", "1"}},
     "F5",
     2,
     {{"frame_delay", "0"}},
     "MINIMUM delay.",
     true},
    {"MoreDelay19To20",
     {{"frame_delay", "19"}},
     "F6",
     1,
     {{"frame_delay", "20"}},
     "MAXIMUM delay.",
     false},
    {"MoreDelayAt20",
     {{"frame_delay", "19"}},
     "F6",
     2,
     {{"frame_delay", "20"}},
     "MAXIMUM delay.",
     true},
};

// The parameterized cases run as Commands/CommandLimits; the plain TESTs below that share the name
// form a separate suite, CommandLimits, and take no parameter.
class CommandLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(CommandLimits, StopAtTheLimitWithTheRangeMessage) {
    const LimitCase& c = GetParam();
    ProgramDir dir;
    std::map<std::string, std::string> start = c.start;
    // The title screen is off, so the presses from frame 1 on reach the animation.
    start["title"] = "n";
    dir.writeSettings(settingsWith(start));

    const int lastPress = c.presses;  // keys at frames 1..presses, read a frame later
    std::filesystem::path picture = dir.path() / "limit.png";
    std::vector<std::string> args = headlessArgs("2024-06-01");
    args.push_back(keyEveryFrame(c.key, 1, c.presses));
    // A press is read one frame later, so the picture two frames after the last press shows its
    // effect. With 35 presses the last is at frame 35, the picture at 37, and the run ends at 39.
    args.push_back("--snapshot=" + std::to_string(lastPress + 2) + ":" + picture.string());
    args.push_back("--frames=" + std::to_string(lastPress + 4));
    RunResult run = dir.run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    auto keys = dir.settingsKeys();
    for (const auto& [key, value] : c.expected) EXPECT_EQ(keys[key], value) << key;
    EXPECT_EQ(keys["running"], "n");

    test_support::RgbImage image = readSnapshot(picture);
    // MAXIMUM messages are looked for in colour 15 and the others, the MINIMUM ones, in colour 5.
    int colour = c.rangeMessage.starts_with("MAXIMUM") ? 15 : 5;
    TextComparison message = compareText(image, 10, 10, colour, c.rangeMessage);
    // Both outcomes matter. From snow_speed 60 the first x gives 50 without a message; the second
    // leaves 50 and must show one. Without the negative check, a message that came one step early
    // would pass.
    if (c.messageShown)
        EXPECT_TRUE(message.shown()) << message.differing << " pixels differ from the message";
    else
        EXPECT_FALSE(message.shown()) << "a range message before the limit";
}

// ValuesIn makes one test per row and the lambda names it after the row, so a failure shows
// MoveUpTo10000 rather than an index.
INSTANTIATE_TEST_SUITE_P(Commands, CommandLimits, testing::ValuesIn(kLimitCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The flake count is not saved: its panel shows it.
TEST(CommandLimits, ReduceSnowStopsAt50AndAddSnowAtMaxFlakes) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"}, {"max_flakes", "200"}}));
    std::filesystem::path reduced = dir.path() / "reduced.png",
                          atMinimum = dir.path() / "minimum.png", added = dir.path() / "added.png",
                          atMaximum = dir.path() / "maximum.png";
    std::vector<std::string> args = headlessArgs("2024-06-01");
    // The first r already brings the count down to 50, seen at frame 3; the second meets the
    // limit, seen at frame 5. The presses of a at 30, 32 and 34 bring it to 200, the max_flakes
    // set above, seen at frame 35, and the one at 36 meets that limit, seen at 38. Each picture
    // comes at least one frame after the press it shows, since a press is read a frame later.
    args.push_back(keysOption({{1, "r"}, {3, "r"}, {30, "a"}, {32, "a"}, {34, "a"}, {36, "a"}}));
    args.push_back("--snapshot=3:" + reduced.string());
    args.push_back("--snapshot=5:" + atMinimum.string());
    args.push_back("--snapshot=35:" + added.string());
    args.push_back("--snapshot=38:" + atMaximum.string());
    args.push_back("--frames=40");
    RunResult run = dir.run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    // The count is compared together with its label and filled with blanks to four characters: "50
    // " and "200 ".
    auto panelAt = [](const test_support::RgbImage& image, const std::string& value) {
        return compareTexts(image, panelLine("SnowFlakes: ", value)).shown();
    };
    EXPECT_TRUE(panelAt(readSnapshot(reduced), "50  "));
    test_support::RgbImage minimum = readSnapshot(atMinimum);
    EXPECT_TRUE(compareText(minimum, 10, 10, 5, "MINIMUM snowflakes.").shown());
    EXPECT_TRUE(panelAt(minimum, "50  ")) << "the panel stands with its count";
    EXPECT_TRUE(panelAt(readSnapshot(added), "200 "));
    EXPECT_TRUE(compareText(readSnapshot(atMaximum), 10, 10, 15, "MAXIMUM snowflakes.").shown());
}

struct UpdownCase {
    const char* name;
    std::string key;
    std::string updownAfter;
};

// The six commands that change the viewer's place or pitch switch updown_enabled off; the two zoom
// commands leave it on.
const std::vector<UpdownCase> kUpdownCases = {
    {"MoveDown", "d", "n"},    {"MoveUp", "u", "n"},    {"MoveCloser", "c", "n"},
    {"MoveFarther", "f", "n"}, {"LookDown", "F3", "n"}, {"LookUp", "F4", "n"},
    {"ZoomIn", "z", "y"},      {"ZoomOut", "w", "y"},
};

class UpdownEnabled : public testing::TestWithParam<UpdownCase> {};

// Each case starts with updown_enabled at its default y, so an n afterwards must come from the
// press.
TEST_P(UpdownEnabled, OffAfterAViewerMoveNotAfterZoom) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"}}));
    std::vector<std::string> args = headlessArgs();
    // The press at frame 1 is read at frame 2, well before the run ends at 4 and saves.
    args.push_back(keysOption({{1, GetParam().key}}));
    args.push_back("--frames=4");
    RunResult run = dir.run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(dir.settingsKeys()["updown_enabled"], GetParam().updownAfter);
}

INSTANTIATE_TEST_SUITE_P(Commands, UpdownEnabled, testing::ValuesIn(kUpdownCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The viewer moves farther in steps of 100 along its line of sight until it
// stands 15000 or more from the point it looks at.
TEST(CommandLimits, MoveFartherStopsPast15000) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"}}));
    std::vector<std::string> args = headlessArgs();
    args.push_back(keyEveryFrame("f", 1, 100));
    args.push_back("--frames=104");
    RunResult run = dir.run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    double x = double(settingNumber(dir, "viewer_x")), y = double(settingNumber(dir, "viewer_y"));
    double z = double(settingNumber(dir, "viewer_z")), pitch = double(settingNumber(dir, "pitch"));
    // The point looked at lies on the vertical axis at height pitch, so the distance is taken from
    // (0, pitch, 0): pitch comes off y, and x and z count in full.
    double distance = std::sqrt(x * x + (y - pitch) * (y - pitch) + z * z);
    // The limit is tested before a step, so the last step can start just under 15000 and end up to
    // 100 beyond it: from 14990 a press still leads to 15090, and the next is refused. The lower
    // bound leaves 2 units of slack.
    EXPECT_GE(distance, 14998.0);
    EXPECT_LT(distance, 15100.0);
}

// Closer stops once the horizontal distance is 2400 or less.
TEST(CommandLimits, MoveCloserStopsAt2400) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "n"}}));
    std::vector<std::string> args = headlessArgs();
    args.push_back(keyEveryFrame("c", 1, 80));
    args.push_back("--frames=84");
    RunResult run = dir.run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    double x = double(settingNumber(dir, "viewer_x")), z = double(settingNumber(dir, "viewer_z"));
    // This limit is on the horizontal distance, so viewer_y takes no part, unlike in the test
    // above.
    double horizontal = std::sqrt(x * x + z * z);
    // The last step starts above 2400 and ends at or below it, and the window down to 2300 leaves
    // room for that overshoot. A viewer that went on closer with the remaining presses would fall
    // out of it.
    EXPECT_LE(horizontal, 2401.0);
    EXPECT_GT(horizontal, 2300.0);
}

}  // namespace
}  // namespace e2e
