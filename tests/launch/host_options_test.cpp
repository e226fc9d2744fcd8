/*
 * Runs command lines through launch::takeHostOptions and checks what it takes out as options, what
 * it leaves for the program and what it says when it refuses. Tests of values go through parse,
 * which builds an argv, makes the call and copies the remaining arguments before that argv is
 * gone; the test of pointers into argv makes the call itself to keep the argv alive. Refusals are
 * rows of one table, matched by a part of the message. The last tests hold the option tables
 * against the usage text and the manual's source, so a new row in a table needs an entry in both.
 */
#include "launch/host_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launch/common_options.h"
#include "launch/ignored_arguments.h"

namespace {

// An argv of modifiable strings, as the process gets it.
class Arguments {
  public:
    // The program's path goes in front as argv[0], so a test lists only what follows it. The
    // pointers are gathered after that insert and not before: it moves the strings, and a short
    // string can keep its characters inside the object itself, so an earlier data() would point at
    // the wrong place.
    explicit Arguments(std::vector<std::string> args) : storage_(std::move(args)) {
        storage_.insert(storage_.begin(), "/opt/yulemere/yulemere");
        for (std::string& s : storage_) argv_.push_back(s.data());
    }
    // Counts the program's path too: an empty list gives 1.
    int argc() const { return int(argv_.size()); }
    char** argv() { return argv_.data(); }

  private:
    // Owns the characters that argv_ points to, so it must not grow or be reordered once the
    // constructor is done.
    std::vector<std::string> storage_;
    std::vector<char*> argv_;
};

// What a call gave, in a form that can be returned: programArguments holds the leftover arguments
// as strings of their own, to be compared by text.
struct Parsed {
    bool ok;
    std::string error;
    launch::HostOptions options;  // its programArguments point into storage gone by now
    std::vector<std::string> programArguments;
};

// The argv lives only as long as this call. Tests that use the result therefore compare
// p.programArguments and leave p.options.programArguments alone.
Parsed parse(std::vector<std::string> args) {
    Arguments a(args);
    Parsed p;
    p.ok = launch::takeHostOptions(a.argc(), a.argv(), p.options, p.error);
    // Makes a std::string from each pointer while the argv still stands; after the return it would
    // read freed memory.
    p.programArguments.assign(p.options.programArguments.begin(), p.options.programArguments.end());
    return p;
}

// An empty command line is valid. The first two of the four port places are filled, and a place
// without a port holds 0.
TEST(HostOptions, DefaultsToTheWindowWithTwoSerialPorts) {
    Parsed p = parse({});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.options.headless);
    EXPECT_EQ(p.options.serialBases, (std::array<uint16_t, 4>{0x3F8, 0x2F8, 0, 0}));
    EXPECT_FALSE(p.options.date);
    EXPECT_FALSE(p.options.seed);
}

// Options and program arguments are mixed on purpose: five of the ten are taken out, and the other
// five must close up without changing places. "X" and "/P" are neither options nor errors here. In
// --ports the hexadecimal digits may be in either case, a 0 in the second place leaves 3E8 in the
// third, and ffff is the largest address that fits 16 bits. The date is a leap day, whose
// counterpart of 2023 is among the refused.
TEST(HostOptions, TakesOptionsOutAndKeepsTheSwitchesInOrder) {
    Parsed p = parse({"-t0", "--headless", "-F30", "--seed=77", "X", "--frames=3", "-TEST",
                      "--ports=2e8,0,3E8,ffff", "--date=2024-02-29", "/P"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.programArguments, (std::vector<std::string>{"-t0", "-F30", "X", "-TEST", "/P"}));
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.seed, 77u);
    EXPECT_EQ(p.options.headlessOptions.lastFrame, 3u);
    EXPECT_EQ(p.options.serialBases, (std::array<uint16_t, 4>{0x2E8, 0, 0x3E8, 0xFFFF}));
    EXPECT_EQ(p.options.date, (pc::CalendarDay{2024, 2, 29}));
}

TEST(HostOptions, PassesWindowOptionsToTheWindow) {
    Parsed p = parse({"--window", "--retrace=0"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.windowOptions.window);
    // A rate of 0 is a value that was given, and must stay distinct from the empty optional that
    // stands for no --retrace at all.
    EXPECT_EQ(p.options.windowOptions.retraceHz, 0u);
    // Unless asked for, the retrace follows the display's own rate.
    EXPECT_EQ(parse({"--window"}).options.windowOptions.retraceHz, std::nullopt);
}

// Only the rows with a window id expect a givenWindow other than 0. Where --root and an id are
// both given, the id decides.
TEST(HostOptions, HackModeTakesTheRootOrAWindowIdInEitherForm) {
    using hosts::PictureWindow;
    // args must not be empty, because its first element labels a failing row.
    struct Case {
        std::vector<std::string> args;
        PictureWindow pictureWindow;
        uint32_t givenWindow;
        std::vector<std::string> programArguments;
    };
    for (const Case& c : {
             // 4194311 and 0x400007 are the same id, 4 * 1048576 + 7, so the decimal and the
             // hexadecimal rows must agree. When the id is an argument of its own it is taken out
             // together with its option: of "-U --window-id 0X1e00004 -A0" only -U and -A0 are
             // left. The one-dash forms are matched in lower case only, and -window is not one of
             // them, so "-Root" and "-window" both stay with the program.
             Case{{"-T0"}, PictureWindow::Own, 0, {"-T0"}},
             Case{{"--root", "-M"}, PictureWindow::Root, 0, {"-M"}},
             Case{{"--window-id=4194311"}, PictureWindow::Given, 4194311, {}},
             Case{{"--window-id=0x400007", "-C0"}, PictureWindow::Given, 0x400007, {"-C0"}},
             Case{{"-U", "--window-id", "0X1e00004", "-A0"},
                  PictureWindow::Given,
                  0x1E00004,
                  {"-U", "-A0"}},
             Case{{"--root", "--window-id", "77"}, PictureWindow::Given, 77, {}},
             // The one-dash forms of XScreenSaver's hacks.
             Case{{"-root", "-M"}, PictureWindow::Root, 0, {"-M"}},
             Case{{"-window-id", "0x400007", "-C0"}, PictureWindow::Given, 0x400007, {"-C0"}},
             Case{{"-window-id=77"}, PictureWindow::Given, 77, {}},
             Case{{"-Root", "-window"}, PictureWindow::Own, 0, {"-Root", "-window"}},
         }) {
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.windowOptions.pictureWindow, c.pictureWindow) << c.args[0];
        EXPECT_EQ(p.options.windowOptions.givenWindow, c.givenWindow) << c.args[0];
        EXPECT_EQ(p.programArguments, c.programArguments) << c.args[0];
    }
}

// These two are taken out although one dash otherwise marks the program's own switches. Help is no
// refusal: the call succeeds and sets a flag.
TEST(HostOptions, TheOneDashHelpIsHelp) {
    for (const char* form : {"-h", "-help"}) {
        Parsed p = parse({"-T0", form});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(p.options.help) << form;
        EXPECT_EQ(p.programArguments, (std::vector<std::string>{"-T0"})) << form;
    }
}

// Every argument that no switch takes, in order and as given; the switches
// in any case, and -TEST1, which counts as -T.
TEST(HostOptions, TheArgumentsIgnoredAreThoseNoSwitchTakes) {
    // Four of these are switches and drop out: -t0, -TEST1, -f30 and -C0. A lone "-" has no letter
    // to match and counts as ignored.
    Arguments program({"-t0", "X", "-TEST1", "/P", "-Zap", "-f30", "-window", "-", "-C0", "-Root"});
    // Starts after argv[0], since the path of the program is not an argument to report. The vector
    // holds bare pointers, so program has to outlive it.
    std::vector<char*> arguments(program.argv() + 1, program.argv() + program.argc());
    EXPECT_EQ(launch::argumentsIgnored(arguments),
              (std::vector<std::string>{"X", "/P", "-Zap", "-window", "-", "-Root"}));
}

// Compares addresses, not text: a copy with the same characters would fail. The index is 2 because
// argv[0] is the path and argv[1] is --headless, which was taken out.
TEST(HostOptions, ProgramArgumentsPointIntoArgvForTheSwitchesToUppercase) {
    Arguments a({"--headless", "-t0"});
    launch::HostOptions options;
    std::string error;
    ASSERT_TRUE(launch::takeHostOptions(a.argc(), a.argv(), options, error));
    ASSERT_EQ(options.programArguments.size(), 1u);
    EXPECT_EQ(options.programArguments[0], a.argv()[2]);
}

// errorPart may be the whole message or just the option's name; it is looked for anywhere in the
// error.
struct Refused {
    std::vector<std::string> args;
    const char* errorPart;
};

// Makes a test of its own from each row, so one failing row does not hide those after it.
class RefusedOptions : public testing::TestWithParam<Refused> {};

// Only the result and the message are checked; what the options hold after a refusal is left open.
TEST_P(RefusedOptions, GiveAMessage) {
    Parsed p = parse(GetParam().args);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(GetParam().errorPart), std::string::npos) << p.error;
}

// Limits are tried one step outside: 4294967296 is 2^32, one more than a seed can be, 1979 and
// 2108 enclose the years, and 10000 is one above the port address ffff. Ports take no 0x, while a
// window id does. A one-dash form is reported under its two-dash name, so -root gives "--root".
// The row with --frames=x names --headless first, so that its host is right and the value is what
// is wrong; options of the window need no such help, the window being the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOptions,
    testing::Values(
        Refused{{"--fullscreen"}, "--fullscreen: unknown option"},
        Refused{{"--"}, "--: unknown option"}, Refused{{"--F30"}, "--F30: unknown option"},
        Refused{{"--headless", "--help=1"}, "--help: takes no value: '1'"},
        Refused{{"--headless", "-root"}, "--root: an option of the window"},
        Refused{{"-window-id"}, "--window-id: needs a value"},
        Refused{{"--ports=3f8,2f8,0"}, "--ports"}, Refused{{"--ports=3f8,2f8,0,0,0"}, "--ports"},
        Refused{{"--ports=3f8,2f8,,0"}, "--ports"}, Refused{{"--ports=10000,0,0,0"}, "--ports"},
        Refused{{"--ports=0x3f8,0,0,0"}, "--ports"},
        Refused{{"--date=2023-02-29"}, "--date: no such day, that month has 28 days: '2023-02-29'"},
        Refused{{"--date=2024-04-31"}, "that month has 30 days: '2024-04-31'"},
        Refused{{"--date=2024-01-00"}, "no such day, that month has 31 days: '2024-01-00'"},
        Refused{{"--date=2024-13-01"}, "--date: there is no month 13: '2024-13-01'"},
        Refused{{"--date=2024-00-01"}, "--date: there is no month 0"},
        Refused{{"--date=1979-12-31"}, "--date: the year must be from 1980 to 2107"},
        Refused{{"--date=2108-01-01"}, "the year must be from 1980 to 2107"},
        Refused{{"--date=2024-1-01"},
                "--date: not a date YYYY-MM-DD from 1980 to 2107: '2024-1-01'"},
        Refused{{"--date=2024-0x-01"}, "--date: not a date YYYY-MM-DD"},
        Refused{{"--seed=-1"}, "--seed: not a number from 0 to 4294967295: '-1'"},
        Refused{{"--seed=4294967296"}, "--seed"}, Refused{{"--headless", "--frames=x"}, "--frames"},
        Refused{{"--keys=1:a"}, "--keys: an option of the headless host: add --headless"},
        Refused{{"--headless", "--window"}, "--window: an option of the window, not of --headless"},
        Refused{{"--retrace=fast"}, "--retrace: not a rate from 0 to 1000 Hz: 'fast'"},
        Refused{{"--retrace"}, "--retrace: needs a value"},
        Refused{{"--window=1"}, "--window: takes no value: '1'"},
        Refused{{"--settings="}, "--settings: needs a value"},
        Refused{{"--ports=3f8"}, "--ports: not four hexadecimal addresses A,B,C,D: '3f8'"},
        Refused{{"--com=5:/dev/null"}, "--com: not N:PATH with N from 1 to 4: '5:/dev/null'"},
        // A switch where the window id belongs is refused, not taken as the program's.
        Refused{{"--window-id", "-T0"},
                "--window-id: not an X window id, decimal or 0x hex: '-T0'"},
        Refused{{"--window-id"}, "--window-id: needs a value"},
        Refused{{"--window-id", ""}, "--window-id: needs a value"},
        Refused{{"--window-id=0"}, "--window-id"}, Refused{{"--window-id=0x"}, "--window-id"},
        Refused{{"--window-id=12ab"}, "--window-id"},
        Refused{{"--window-id=0x100000000"}, "--window-id"}, Refused{{"--display=-1"}, "--display"},
        Refused{{"--display=64"}, "--display: not a monitor number from 0 to 63: '64'"},
        Refused{{"--headless", "--root"}, "--root: an option of the window, not of --headless"},
        Refused{{"--record=clip.avi"},
                "--record: not a file name ending in .gif, .webm, .mp4: 'clip.avi'"},
        Refused{{"--record=.gif"}, "--record: not a file name ending in"},
        Refused{{"--record="}, "--record: needs a value"},
        Refused{{"--record-size=1280x960"}, "--record-size: sizes a recording: add --record"},
        Refused{{"--record=a.gif", "--record-size=320x240"},
                "--record-size: a GIF keeps the picture's own size: 'a.gif'"},
        Refused{{"--record=a.mp4", "--record-size=641x480"},
                "--record-size: a video's width and height are even: '641x480'"},
        Refused{{"--record=a.mp4", "--record-size=0x480"},
                "--record-size: not a size WxH from 2x2 to 4096x4096: '0x480'"},
        Refused{{"--record=a.mp4", "--record-size=4098x480"}, "--record-size: not a size"},
        Refused{{"--record=a.mp4", "--record-size=1280"}, "--record-size: not a size"},
        Refused{{"--set=snow_speed=999"}, "--set: snow_speed: 999 is outside 50..320"},
        Refused{{"--set=speed=9"}, "--set: no such setting: 'speed'"},
        Refused{{"--set=zoom"}, "--set: zoom: needs a value, 20..200"},
        // A switch where the value belongs is refused, not taken as the program's.
        Refused{{"--set=zoom", "-T0"}, "--set: zoom: '-T0' is not a number in 20..200"},
        Refused{{"--set"}, "--set: needs a value"}));

// --set is taken in every host, as often as given, in its order.
TEST(HostOptions, SetKeepsEachSettingInOrder) {
    using settings::SettingsKey;
    // Once for the headless host and once, with the empty list, for the window.
    for (const std::vector<std::string>& host : {std::vector<std::string>{"--headless"}, {}}) {
        std::vector<std::string> args = host;
        // The value may follow as the next argument, as XScreenSaver gives a
        // slider's.
        args.insert(args.end(), {"--set=zoom=30", "-T0", "--set=blinking=n", "--set=zoom", "40"});
        Parsed p = parse(args);
        ASSERT_TRUE(p.ok) << p.error;
        // The two zooms are both kept, 30 before 40, so the list is not merged by key. The "n" of
        // a yes-or-no setting arrives as 0.
        EXPECT_EQ(
            p.options.settingValues,
            (std::vector<settings::SettingValue>{
                {SettingsKey::zoom, 30}, {SettingsKey::blinking, 0}, {SettingsKey::zoom, 40}}));
        // The "40" must be gone from here as well: it was used up as the value of the second zoom.
        EXPECT_EQ(p.programArguments, (std::vector<std::string>{"-T0"}));
    }
}

// The recording is the same option in either host; the extension picks the
// format, whatever its case, and only a video takes a size.
TEST(HostOptions, RecordPicksTheFormatByTheExtensionInEitherHost) {
    using hosts::ClipFormat;
    // Rows without --record-size expect the default of 1280x960, the GIF rows too, although a GIF
    // does not use it.
    struct Case {
        std::vector<std::string> args;
        ClipFormat format;
        int width, height;
    };
    for (const Case& c : {Case{{"--headless", "--record=out/a.gif"}, ClipFormat::Gif, 1280, 960},
                          Case{{"--record=A.GIF"}, ClipFormat::Gif, 1280, 960},
                          Case{{"--record=clip.webm"}, ClipFormat::WebM, 1280, 960},
                          Case{{"--headless", "--record=c.Mp4", "--record-size=640X480"},
                               ClipFormat::Mp4,
                               640,
                               480}}) {
        // The last row also shows that a capital X may part width and height.
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << c.args.back() << ": " << p.error;
        EXPECT_EQ(p.options.recordOptions.format, c.format) << c.args.back();
        EXPECT_EQ(p.options.recordOptions.videoSize().width, c.width);
        EXPECT_EQ(p.options.recordOptions.videoSize().height, c.height);
    }
    // No --record leaves the file unset, which is how a run without a recording is told.
    EXPECT_FALSE(parse({}).options.recordOptions.file);
}

// --keys=1:a alone is refused for want of --headless. As --help comes after it here, that refusal
// cannot be made while --keys is being read; it has to wait until the whole line is known.
TEST(HostOptions, HelpAndVersionWinOverAMismatchedHost) {
    Parsed p = parse({"--keys=1:a", "--help"});
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.help);
}

// Written out by hand and not drawn from the option tables, so it covers the program's one-dash
// switches as well. A name that takes a value is sought with its "=".
TEST(HostOptions, UsageNamesEverySwitchAndOption) {
    std::string usage = launch::usageText();
    for (const char* name : {"-F",           "-T",         "-M",        "-P",
                             "-U",           "-A",         "-C",        "-TEST",
                             "--headless",   "--ports=",   "--date=",   "--seed=",
                             "--help",       "--version",  "--window",  "--retrace=",
                             "--com=",       "--keys=",    "--frames=", "--snapshot=",
                             "--mouse=",     "--no-mouse", "--serial=", "--root",
                             "--window-id=", "--display=", "--record=", "--record-size=",
                             "--set="})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

// Each row of an option table: its usage line begins with the option as it is
// written, and the manual has an entry of its own for it.
template <class Options>
void expectUsageAndManualEntry(cli::OptionTable<Options> table, const std::string& manual) {
    for (const cli::Option<Options>& option : table) {
        // Decides both spellings below: a flag is followed by a space in the usage and by a line
        // end in the manual, an option with a value by "=" in both.
        const bool flag = option.value == cli::ValueKind::NoValue;
        const std::string written = "--" + std::string(option.name) + (flag ? " " : "=");
        EXPECT_TRUE(option.usage.starts_with("  " + written)) << option.usage;
        std::string roffName;
        // The manual writes a minus sign as \-, so window-id is sought as window\-id.
        for (char c : option.name) roffName += c == '-' ? "\\-" : std::string(1, c);
        const std::string entry =
            flag ? ".TP\n.B \\-\\-" + roffName + "\n" : ".TP\n.BI \\-\\-" + roffName + "= ";
        // What ends the entry matters: with its "= " the search for record cannot be satisfied by
        // the entry of record-size.
        EXPECT_NE(manual.find(entry), std::string::npos) << "no manual entry for " << written;
        // The row's text must stand in the usage unchanged, not just its name.
        EXPECT_NE(launch::usageText().find(option.usage), std::string::npos) << written;
    }
}

TEST(HostOptions, EveryOptionHasItsUsageLineAndAManualEntry) {
    // Reads the template in the source tree, not the page the build makes from it, so entries for
    // options have to be written there by hand.
    std::ifstream file(std::filesystem::path(YULEMERE_SOURCE_DIR) / "data" / "yulemere.6.in");
    ASSERT_TRUE(file) << "no manual";
    std::stringstream manual;
    manual << file.rdbuf();
    // A table is checked only if it is named here; a new one needs its own line.
    expectUsageAndManualEntry(launch::kCommonOptions, manual.str());
    expectUsageAndManualEntry(hosts::kSdlOptions, manual.str());
    expectUsageAndManualEntry(hosts::kHeadlessOptions, manual.str());
    expectUsageAndManualEntry(hosts::kRecordOptions, manual.str());
}

}  // namespace
