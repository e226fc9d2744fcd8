// The program's command line, run lifecycle and exit status, through the
// real binary and its settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "support/headless_runs.h"
#include "support/png_reader.h"
#include "support/program_run.h"

namespace {

using test_support::ProgramDir;
using test_support::RunResult;
using Keys = std::map<std::string, std::string>;

// The keys the switches write back.
const std::vector<std::string> kSwitchKeys = {"title", "frame_rate", "updown_enabled", "auto_orbit",
                                              "auto_color"};

using test_support::settingsWith;

// A start from which every switch shows: each flag the other way round from
// its default, and a frame rate no switch here gives.
const Keys kFlipped = {{"title", "n"},
                       {"updown_enabled", "n"},
                       {"auto_orbit", "n"},
                       {"auto_color", "n"},
                       {"frame_rate", "33"}};

// A short run that ends the orderly way (ESC after the first frame), also
// when the title screen is shown.
const std::vector<std::string> kQuickRun = {"--headless", "--frames=1"};

// The first list is taken by value, so a shared constant such as kQuickRun is copied and stays as
// it was. The second list's arguments come after the first's, which matters where a later switch
// overrides an earlier one.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The environment of a machine without any display.
const ProgramDir::Launch kNoDisplay{{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}};

// One row of the table below. expected lists just the keys whose value must differ from the start;
// the test fills in the others from the start or the defaults.
struct SwitchRun {
    std::vector<std::string> args;
    bool flippedStart;  // start from kFlipped instead of the defaults
    Keys expected;      // the switch keys afterwards
    std::string err{};  // what stderr says: the arguments that are no switch
};

// GoogleTest prints a parameter through this operator when a case fails. It has to stay in the
// namespace of SwitchRun to be found.
std::ostream& operator<<(std::ostream& out, const SwitchRun& c) {
    for (const std::string& a : c.args) out << a << ' ';
    return out << (c.flippedStart ? "(flipped start)" : "(default start)");
}

// The fixture holds no state: each case makes its own ProgramDir in the test body, so no settings
// pass from one case to another.
class SwitchesInTheSettingsFile : public testing::TestWithParam<SwitchRun> {};

TEST_P(SwitchesInTheSettingsFile, AreSavedAtTheOrderlyEnd) {
    const SwitchRun& c = GetParam();
    ProgramDir dir;
    // An empty map stands for the default start. It is kept in a variable because the expected
    // values below are looked up in it again.
    Keys start = c.flippedStart ? kFlipped : Keys{};
    dir.writeSettings(settingsWith(start));

    RunResult r = dir.run(concat(kQuickRun, c.args));

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    // A local copy that can be changed, since operator[] inserts an empty value for a key that is
    // absent.
    Keys keys = dir.settingsKeys();
    EXPECT_EQ(keys["running"], "n");
    EXPECT_EQ(keys["errors"], "");
    Keys defaults = {{"title", "y"},
                     {"frame_rate", "20"},
                     {"updown_enabled", "y"},
                     {"auto_orbit", "y"},
                     {"auto_color", "y"}};
    // All the switch keys are checked, not just those the case names, so a switch that changes a
    // neighbour's key fails too. The first source that has the key wins: the case, then the start,
    // then the defaults. For -t0 from the default start, title is "n" from the case and frame_rate
    // "20" from the defaults; for -F from the flipped start, frame_rate is "33" from the start.
    for (const std::string& key : kSwitchKeys) {
        std::string expected = c.expected.count(key) ? c.expected.at(key)
                               : start.count(key)    ? start.at(key)
                                                     : defaults.at(key);
        EXPECT_EQ(keys[key], expected) << key;
    }
}

// A switch that sets a key to its default value starts from kFlipped, as otherwise an ignored
// switch would pass: -T must turn title from "n" to "y". A switch that moves a key away from its
// default starts from the defaults. The rows also fix that letters work in either case, that -T
// followed by something other than 0 turns the title on, and that -FX stores 0 while a bare -F
// leaves the rate alone.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SwitchesInTheSettingsFile,
    testing::Values(SwitchRun{{}, true, {}},  // nothing changes, nothing is written
                    SwitchRun{{"-t0"}, false, {{"title", "n"}}},
                    SwitchRun{{"-T"}, true, {{"title", "y"}}},
                    SwitchRun{{"-TX"}, true, {{"title", "y"}}},
                    SwitchRun{{"-T1"}, true, {{"title", "y"}}},
                    SwitchRun{{"-T0X"}, false, {{"title", "n"}}},
                    SwitchRun{{"-F"}, true, {}},  // frame_rate stays as loaded
                    SwitchRun{{"-F30"}, false, {{"frame_rate", "30"}}},
                    SwitchRun{{"-FX"}, false, {{"frame_rate", "0"}}},
                    SwitchRun{{"-TEST"}, true, {{"title", "y"}}},  // -T too; no dump
                    SwitchRun{{"-TEST1"}, true, {{"title", "y"}}},
                    SwitchRun{{"-T", "-t0"}, false, {{"title", "n"}}},  // the later one wins
                    SwitchRun{{"X", "/P", "-Zap", "-window"},
                              true,
                              {},
                              "yulemere: ignored: X\nyulemere: ignored: /P\n"
                              "yulemere: ignored: -Zap\nyulemere: ignored: -window\n"},
                    SwitchRun{{"-u0", "-A0", "-c0"},
                              false,
                              {{"updown_enabled", "n"}, {"auto_orbit", "n"}, {"auto_color", "n"}}},
                    SwitchRun{{"-U", "-a", "-C"},
                              true,
                              {{"updown_enabled", "y"}, {"auto_orbit", "y"}, {"auto_color", "y"}}},
                    SwitchRun{{"-M", "-P"}, true, {}}));

// Both runs share one directory, so the second loads what the first saved. The first stores the 0
// as given; the second, which has no -F, reads it and saves 5.
TEST(Switches, AFrameRateOfZeroIsBoundedByTheNextRun) {
    ProgramDir dir;
    ASSERT_EQ(dir.run(concat(kQuickRun, {"-FX"})).exitStatus, 0);
    EXPECT_EQ(dir.settingsKeys()["frame_rate"], "0");
    ASSERT_EQ(dir.run(kQuickRun).exitStatus, 0);
    EXPECT_EQ(dir.settingsKeys()["frame_rate"], "5");
}

// No settings are written beforehand, so the program has to create the file. Both sides are
// compared as whole maps: a key that the run drops, adds or leaves changed fails the test.
TEST(Switches, TheFirstRunWritesTheDefaultFile) {
    ProgramDir dir;
    ASSERT_EQ(dir.run(kQuickRun).exitStatus, 0);
    EXPECT_EQ(dir.settingsKeys(), ProgramDir::keysOf(settings::SettingsFile::defaultContent()));
}

TEST(ProgramPath, TheSettingsFileIsBesideTheProgramWhenFoundOnPath) {
    ProgramDir dir;
    ProgramDir::Launch throughPath;
    throughPath.throughPath = true;
    // -t0 moves title away from its default "y", so the "n" read back below shows that this run
    // saved to the file beside the program.
    RunResult r = dir.run(concat(kQuickRun, {"-t0"}), throughPath);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(dir.settingsKeys()["title"], "n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere" / "yulmr.INI"));
}

// One row of the port dump table. out is the whole of stdout, one port per line in lower-case hex,
// and is compared exactly.
struct PortDump {
    std::vector<std::string> args;
    std::string out;
};

class PortDumps : public testing::TestWithParam<PortDump> {};

// Without a display: had the run opened graphics it would have failed.
TEST_P(PortDumps, PrintTheSerialTableAndEndBeforeGraphics) {
    ProgramDir dir;
    // -T0 and -U0 would change title and updown_enabled if this run saved its switches, which
    // gives the last two checks something to detect.
    RunResult r = dir.run(concat({"-T0", "-U0"}, GetParam().args), kNoDisplay);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.err, "");
    Keys keys = dir.settingsKeys();
    EXPECT_EQ(keys["running"], "n");
    EXPECT_EQ(keys["errors"], "");
    EXPECT_EQ(keys["title"], "y");  // the switches of this run are not saved
    EXPECT_EQ(keys["updown_enabled"], "y");
}

// The two switches work in either order and either case. The --ports rows show that the given
// table replaces the default one, that 2E8 is printed as 2e8, and that a port of 0 still gets its
// line.
INSTANTIATE_TEST_SUITE_P(
    Switches, PortDumps,
    testing::Values(PortDump{{"-P", "-TEST"}, "3f8\n2f8\n0\n0\n"},
                    PortDump{{"-test", "-p"}, "3f8\n2f8\n0\n0\n"},
                    PortDump{{"--ports=2E8,0,3e8,ffff", "-P", "-TEST"}, "2e8\n0\n3e8\nffff\n"},
                    PortDump{{"--headless", "--ports=0,0,0,0", "-P", "-TEST"}, "0\n0\n0\n0\n"}));

// Looks for an entry whose name starts with "card", such as card0; a name like renderD128 does not
// count.
bool consoleDisplayPresent() {
    std::error_code ignored;
    // With the error_code overload a missing /dev/dri gives an empty range, and the function
    // returns false. The overload without it would throw and fail the test on such a machine.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored))
        if (entry.path().filename().string().rfind("card", 0) == 0) return true;
    return false;
}

// The program's own message, and before it one line that says why and what
// to do.
void expectNoDisplayMessage(const RunResult& r, const std::string& why) {
    const std::string last = "yulemere: Could not start BGI graphics mode.\n";
    // The sizes are unsigned: were stderr shorter than the message, the subtraction below would
    // wrap round and substr would throw. The ASSERT leaves just this helper; the calling test goes
    // on.
    ASSERT_GT(r.err.size(), last.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - last.size()), last);
    const std::string first = r.err.substr(0, r.err.size() - last.size());
    // What remains in front of the closing message must hold exactly one newline, so a second line
    // of explanation fails here.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    EXPECT_EQ(first.rfind("yulemere: ", 0), 0u) << first;
    for (const std::string& part : {why, std::string("DISPLAY or WAYLAND_DISPLAY"),
                                    std::string("--headless to run without one")})
        EXPECT_NE(first.find(part), std::string::npos) << part << " in " << first;
}

TEST(FatalError, NoDisplayIsRecordedReportedAndFailsTheRun) {
    // An empty SDL_VIDEODRIVER names no driver: it counts as unset.
    ProgramDir::Launch emptyDriver = kNoDisplay;
    // The copy still has the three variables of kNoDisplay taken away, then gets SDL_VIDEODRIVER
    // back with an empty value.
    emptyDriver.set = {"SDL_VIDEODRIVER="};
    for (const ProgramDir::Launch& launch : {kNoDisplay, emptyDriver}) {
        SCOPED_TRACE(launch.set.empty() ? "nothing set" : launch.set.front());
        // A new directory for each launch, because the recorded error outlives a run and would
        // otherwise be there already for the second launch.
        ProgramDir dir;
        RunResult r = dir.run({"-T0"}, launch);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.out, "");
        // A machine with a console display tries that one.
        expectNoDisplayMessage(r, consoleDisplayPresent() ? "the console: " : "no display found");
        Keys keys = dir.settingsKeys();
        // The settings file records the bare message, without the "yulemere: " prefix and the
        // newline that stderr has.
        EXPECT_EQ(keys["errors"], "Could not start BGI graphics mode.");
        EXPECT_EQ(keys["running"], "n");
        EXPECT_EQ(keys["title"], "y");  // nothing is saved

        // The error stays through the next orderly run.
        ASSERT_EQ(dir.run(kQuickRun).exitStatus, 0);
        // This second run is headless, so it succeeds without a display, and its own save must not
        // clear the recorded error.
        EXPECT_EQ(dir.settingsKeys()["errors"], "Could not start BGI graphics mode.");
    }
}

// Reads in binary mode so that the comparison is byte for byte. A file that cannot be opened gives
// an empty string rather than an error.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(HeadlessRun, SnapshotsTheScreenAndEndsAfterTheFramesAsked) {
    ProgramDir dir;
    // The snapshots are asked for out of frame order, and frame 0 counts as a frame that can be
    // taken. Their relative names end up in the program's directory.
    const std::vector<std::string> args = {"--headless", "--frames=3", "--snapshot=2:x.png",
                                           "--snapshot=0:first.png"};
    RunResult r = dir.run(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    test_support::RgbImage image;
    std::string error;
    // An ASSERT, since the size and pixel checks below mean nothing without a decoded picture.
    ASSERT_TRUE(test_support::readPng((dir.path() / "x.png").string(), image, error)) << error;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 350);
    // Every second pixel in both directions is enough: 320 by 175 samples of the 640 by 350
    // screen. A blank screen would give one colour.
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 3u);  // something is drawn
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "first.png"));
    EXPECT_EQ(dir.settingsKeys()["running"], "n");

    // The same arguments give the same files.
    ProgramDir again;
    ASSERT_EQ(again.run(args).exitStatus, 0);
    EXPECT_EQ(fileBytes(again.path() / "x.png"), fileBytes(dir.path() / "x.png"));
    EXPECT_EQ(fileBytes(again.path() / "first.png"), fileBytes(dir.path() / "first.png"));
    // The settings are compared as text, so the order and layout of the file must repeat as well
    // as its values.
    EXPECT_EQ(again.settingsText(), dir.settingsText());
}

TEST(HeadlessRun, ASnapshotNotTakenFailsTheRun) {
    ProgramDir dir;
    // One snapshot that works and two that fail for different reasons: frame 9 is never reached in
    // a run of one frame, and the directory no/such/dir does not exist. Both failures must be
    // reported, and neither may cost the good picture.
    RunResult r = dir.run({"--headless", "--frames=1", "--snapshot=1:ok.png",
                           "--snapshot=9:late.png", "--snapshot=1:no/such/dir/x.png"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("cannot write snapshot no/such/dir/x.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no snapshot late.png"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ok.png"));
    EXPECT_EQ(dir.settingsKeys()["running"], "n");  // the run itself ended in order
}

TEST(HeadlessRun, ASnapshotThatCannotBeWrittenLeavesThePathAsItWas) {
    ProgramDir dir;
    // /dev/full can be opened, but each write to it fails as if the disk were full. The failure
    // therefore comes while writing, not when opening the path.
    std::filesystem::create_symlink("/dev/full", dir.path() / "lnk");
    RunResult r = dir.run({"--headless", "--frames=6", "--snapshot=5:lnk"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("cannot write snapshot lnk"), std::string::npos) << r.err;
    // The link must still be a link with the same target: a failed snapshot may neither remove it
    // nor put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "lnk"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() / "lnk"), "/dev/full");
    // The full listing shows that no partial or temporary file is left behind. It is sorted
    // because directory_iterator gives entries in no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"lnk", "yulemere", "yulmr.INI", "yulmr.LCK"}));
}

// errPart need only occur somewhere in stderr, so a row can fix a whole message or just the option
// it must name.
struct RefusedRun {
    std::vector<std::string> args;
    std::string errPart;
};

class RefusedOptions : public testing::TestWithParam<RefusedRun> {};

TEST_P(RefusedOptions, EndWithStatusTwoBeforeTheProgramStarts) {
    ProgramDir dir;
    RunResult r = dir.run(GetParam().args);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().errPart), std::string::npos) << r.err;
    // An ordinary first run creates this file, so its absence shows that the options were refused
    // before the settings were touched.
    EXPECT_FALSE(std::filesystem::exists(dir.settingsFile()));
}

// Besides unknown options and bad values, the rows cover options that do not fit together:
// --frames needs --headless, and --fps is refused with it. 2023 is not a leap year, so its
// February ends at 28. The second row puts a valid switch first, which must not let the run start.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOptions,
    testing::Values(RefusedRun{{"--bogus"}, "yulemere: --bogus: unknown option\n"},
                    RefusedRun{{"-T0", "--headless", "--frames=soon"}, "--frames"},
                    RefusedRun{{"--frames=1"}, "add --headless"},
                    RefusedRun{{"--headless", "--fps"},
                               "--fps: an option of the window, not of --headless"},
                    RefusedRun{{"--date=2025-02-30"}, "--date"},
                    RefusedRun{{"--date=2023-02-29"},
                               "--date: no such day, that month has 28 days: '2023-02-29'"}));

TEST(Options, HelpAndVersionPrintAndEndWithoutTouchingTheSettings) {
    ProgramDir dir;
    RunResult help = dir.run({"-T0", "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.out.rfind("Usage: yulemere", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("-TEST"), std::string::npos);
    EXPECT_NE(help.out.find("--snapshot=FRAME:FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    RunResult version = dir.run({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out.rfind("yulemere ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("Yulemere 2.3"), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("MIT License"), std::string::npos) << version.out;
    // The ownership line of the title and of --version is the licence's.
    std::ifstream licence(std::filesystem::path(YULEMERE_SOURCE_DIR) / "LICENSE");
    std::stringstream licenceText;
    licenceText << licence.rdbuf();
    // Takes the second line of the version text: first everything after the first newline, then up
    // to the next one.
    std::string ownership = version.out.substr(version.out.find('\n') + 1);
    ownership = ownership.substr(0, ownership.find('\n'));
    EXPECT_EQ(ownership.rfind("Copyright (C) ", 0), 0u) << version.out;
    // The added newline makes the match reach the end of the licence's line, so a line there that
    // goes on after the same words does not pass.
    EXPECT_NE(licenceText.str().find(ownership + "\n"), std::string::npos) << ownership;
    // Checked after both runs, which share the directory, so it covers --help as well as
    // --version.
    EXPECT_FALSE(std::filesystem::exists(dir.settingsFile()));
}

// The forms of X programs and screen-saver hacks: -h and -help are --help,
// with no display and no settings file needed.
TEST(Options, TheOneDashFormsOfHelpPrintTheUsage) {
    ProgramDir dir;
    const std::string usage = dir.run({"--help"}).out;
    // Checked first because the loop compares against this text: if --help printed nothing, two
    // empty outputs would count as equal.
    ASSERT_EQ(usage.rfind("Usage: yulemere", 0), 0u) << usage;
    for (const char* form : {"-h", "-help"}) {
        SCOPED_TRACE(form);
        RunResult r = dir.run({"-T0", form}, kNoDisplay);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, usage);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.settingsFile()));
}

}  // namespace
