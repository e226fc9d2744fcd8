/*
 * Checks how command-line text becomes a HeadlessOptions value. Arguments go one at a time through
 * cli::takeOption with the table hosts::kHeadlessOptions, which stores the result in the options,
 * fails with a message in error, or leaves the argument to others. Parameterised tests cover key
 * lists and malformed values; the plain tests at the end cover a full set of options and arguments
 * that belong elsewhere.
 */
#include "hosts/headless/headless_options.h"

#include <gtest/gtest.h>

namespace {

using cli::OptionResult;
using hosts::HeadlessOptions;
using hosts::Moment;

cli::OptionResult parseHeadlessOption(std::string_view arg, HeadlessOptions& options,
                                      std::string& error) {
    return cli::takeOption(hosts::kHeadlessOptions, arg, options, error);
}

// A plain number in an option counts frames; with @ in front, the form at() stands for, it counts
// milliseconds.
Moment frame(uint64_t n) {
    return {Moment::Kind::Frame, n};
}
Moment at(uint64_t ms) {
    return {Moment::Kind::Millis, ms};
}

// One value passes through the whole list, so repeated options add to what earlier ones stored.
HeadlessOptions parseAll(std::initializer_list<const char*> args) {
    HeadlessOptions options;
    std::string error;
    for (const char* arg : args) {
        EXPECT_EQ(parseHeadlessOption(arg, options, error), OptionResult::Taken) << arg << error;
    }
    return options;
}

// keys and words run in parallel: entry i of words belongs to entry i of keys, so both need the
// same length.
struct KeyListCase {
    const char* list;
    std::vector<std::pair<Moment, std::string>> keys;
    std::vector<uint16_t> words;  // the key words the BIOS stores for them
};

class KeyList : public testing::TestWithParam<KeyListCase> {};

TEST_P(KeyList, GivesEntriesInOrder) {
    const KeyListCase& c = GetParam();
    // The joined string is a temporary that lives to the end of this statement, long enough for
    // parseAll to read through the pointer.
    HeadlessOptions options = parseAll({(std::string("--keys=") + c.list).c_str()});
    // The loop indexes options.keys by the expected size, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(options.keys.size(), c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
        EXPECT_EQ(options.keys[i].when, c.keys[i].first) << i;
        EXPECT_EQ(options.keys[i].name, c.keys[i].second) << i;
        EXPECT_EQ(options.keys[i].keyWord, c.words[i]) << i;
    }
}

// In 1:,,2:; the first comma follows the colon and is the key, the second separates, and the
// semicolon is the next key. S-, takes its comma the same way and gives 0x333C, the comma's scan
// code 0x33 with '<'. A last comma is thus a key in 5:, but a stray separator in 1:a, below.
INSTANTIATE_TEST_SUITE_P(
    Lists, KeyList,
    testing::Values(
        KeyListCase{"0:a", {{frame(0), "a"}}, {0x1E61}},
        KeyListCase{"3:ESC,3:Q,10:S-F1",
                    {{frame(3), "ESC"}, {frame(3), "Q"}, {frame(10), "S-F1"}},
                    {0x011B, 0x1051, 0x5400}},
        KeyListCase{
            "@1500:enter,2:C-a", {{at(1500), "enter"}, {frame(2), "C-a"}}, {0x1C0D, 0x1E01}},
        // A comma where the character belongs is the key, not a separator.
        KeyListCase{"1:,,2:;", {{frame(1), ","}, {frame(2), ";"}}, {0x332C, 0x273B}},
        KeyListCase{"1:S-,,2:-", {{frame(1), "S-,"}, {frame(2), "-"}}, {0x333C, 0x0C2D}},
        KeyListCase{"5:,", {{frame(5), ","}}, {0x332C}}));

// errorPart need only occur somewhere in the message, so the cases hold the telling part and not
// the full wording.
struct BadOption {
    const char* arg;
    const char* errorPart;
};

class Malformed : public testing::TestWithParam<BadOption> {};

TEST_P(Malformed, IsReportedWithTheOptionName) {
    HeadlessOptions options;
    std::string error;
    EXPECT_EQ(parseHeadlessOption(GetParam().arg, options, error), OptionResult::Invalid);
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
}

// Twenty nines exceed 64 bits, whose largest value is about 1.8e19, so the frame number must be
// refused and not wrapped. C-1 is a key the parser knows but for which the keyboard types nothing,
// hence a message other than the one for ESCAPE or F13. Mouse entries accept frames but not @
// times, and ports 0 and 5 lie just outside 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    Options, Malformed,
    testing::Values(
        BadOption{"--keys", "--keys: needs a value"}, BadOption{"--keys=", "--keys: needs a value"},
        BadOption{"--keys=a", "FRAME:KEY"}, BadOption{"--keys=1:", "key is missing"},
        BadOption{"--keys=1:a,", "ends in a comma"}, BadOption{"--keys=x:a", "'x'"},
        BadOption{"--keys=@:a", "'@'"}, BadOption{"--keys=-1:a", "'-1'"},
        BadOption{"--keys=1:ESCAPE", "no such key: 'ESCAPE'"},
        BadOption{"--keys=1:F13", "no such key: 'F13'"},
        BadOption{"--keys=1:C-1", "--keys: the keyboard types nothing for the key: 'C-1'"},
        BadOption{"--frames=3x", "'3x'"}, BadOption{"--frames=99999999999999999999", "not a frame"},
        BadOption{"--snapshot=2", "--snapshot: not FRAME:FILE: '2'"},
        BadOption{"--snapshot=2:", "file name is missing"}, BadOption{"--mouse=1:5", "X,Y"},
        BadOption{"--mouse=1:5,6,8", "0 to 7"}, BadOption{"--mouse=1:40000,6", "'40000'"},
        BadOption{"--mouse=@5:1,1", "'@5'"}, BadOption{"--serial=1:0", "COM 1 to 4"},
        BadOption{"--serial=1:5", "COM 1 to 4"},
        BadOption{"--no-mouse=1", "--no-mouse: takes no value: '1'"}));

TEST(HeadlessOptions, ParsesEveryOption) {
    HeadlessOptions options = parseAll(
        {"--frames=12", "--snapshot=0:a.png", "--snapshot=@250:dir/b.png", "--mouse=4:-3,17",
         "--mouse=9:100,200,5", "--no-mouse", "--serial=7:2", "--keys=1:a", "--keys=2:b"});
    EXPECT_EQ(options.lastFrame, 12u);
    ASSERT_EQ(options.snapshots.size(), 2u);
    EXPECT_EQ(options.snapshots[0].when, frame(0));
    EXPECT_EQ(options.snapshots[0].file, "a.png");
    EXPECT_EQ(options.snapshots[1].when, at(250));
    EXPECT_EQ(options.snapshots[1].file, "dir/b.png");
    ASSERT_EQ(options.mouse.size(), 2u);
    EXPECT_EQ(options.mouse[0].frame, 4u);
    // Coordinates may be negative, and buttons left out become 0.
    EXPECT_EQ(options.mouse[0].x, -3);
    EXPECT_EQ(options.mouse[0].y, 17);
    EXPECT_EQ(options.mouse[0].buttons, 0);
    EXPECT_EQ(options.mouse[1].buttons, 5);
    EXPECT_TRUE(options.noMouse);
    ASSERT_EQ(options.serial.size(), 1u);
    EXPECT_EQ(options.serial[0].frame, 7u);
    EXPECT_EQ(options.serial[0].port, 2);
    ASSERT_EQ(options.keys.size(), 2u);  // repeated --keys add up
}

TEST(HeadlessOptions, LeavesOtherArgumentsAlone) {
    HeadlessOptions options;
    std::string error;
    // --keysx=1 begins like --keys, and keys=1:a lacks the dashes: neither may pass for the real
    // option.
    for (const char* arg : {"--window", "--seed=3", "-F30", "keys=1:a", "--keysx=1"})
        EXPECT_EQ(parseHeadlessOption(arg, options, error), OptionResult::NotOurs) << arg;
}

}  // namespace
