// Whole runs of the program, headless, and the settings file they leave. A
// copy of the program is started in a fresh directory, so that its settings
// file stands there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "expected_default_file.h"
#include "support/program_run.h"
#include "test_support.h"

namespace settings {
namespace {

using testing::defaultFile;
using testing::dosText;
using testing::exists;
using testing::readFile;
using testing::TempDir;
using testing::temporaryFiles;
using testing::withLine;
using testing::writeFile;

// Runs the program at programPath in workDirectory: its exit status (-1
// when it did not end in time) and output. With a launcher (such as setpriv
// and its options), the launcher runs it. The user's configuration folder is
// config/ in the work directory, so that no run reaches the real one.
test_support::RunResult runWithOutput(const std::string& programPath,
                                      const std::vector<std::string>& arguments,
                                      const std::string& workDirectory,
                                      const std::vector<std::string>& launcher = {}) {
    std::vector<std::string> argv = launcher;
    argv.push_back(programPath);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const TempDir output("yulemere-output-");
    return test_support::runProcess(
        argv[0], argv,
        test_support::environmentWith({"XDG_CONFIG_HOME=" + workDirectory + "/config"}),
        workDirectory, output.path());
}

int runProgram(const std::string& programPath, const std::vector<std::string>& arguments,
               const std::string& workDirectory, const std::vector<std::string>& launcher = {}) {
    return runWithOutput(programPath, arguments, workDirectory, launcher).exitStatus;
}

class SettingsRunTest : public ::testing::Test {
  protected:
    SettingsRunTest() { std::filesystem::copy_file(YULEMERE_BINARY, dir.program()); }

    std::string iniPath() const { return dir.file("yulmr.INI"); }
    std::string iniBytes() const { return readFile(iniPath()).value_or("<missing>"); }

    // A short headless run that ends the orderly way.
    int run(std::vector<std::string> switches = {}) {
        std::vector<std::string> arguments{"--headless", "--frames=3"};
        arguments.insert(arguments.end(), switches.begin(), switches.end());
        return runProgram(dir.program(), arguments, dir.path().string());
    }

    TempDir dir;
};

TEST_F(SettingsRunTest, AFirstRunLeavesTheDefaultFileWithRunningOff) {
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(iniBytes(), dosText(defaultFile));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsRunTest, BoundedAndUnreadableValuesAreWrittenBackAfterOneRun) {
    struct Case {
        std::string defaultLine, edited, afterRun;
    };
    const std::vector<Case> cases{
        {"zoom=75", "zoom=500", "zoom=200"},
        {"pitch=2000", "pitch=-10", "pitch=0"},
        {"snow_speed=120", "snow_speed=fast", "snow_speed=50"},
    };
    for (const Case& c : cases) {
        writeFile(iniPath(), dosText(withLine(defaultFile, c.defaultLine, c.edited)));
        ASSERT_EQ(run(), 0) << c.edited;
        EXPECT_EQ(iniBytes(), dosText(withLine(defaultFile, c.defaultLine, c.afterRun)))
            << c.edited;
    }
}

TEST_F(SettingsRunTest, ASwitchGivenOnceStaysInTheFile) {
    ASSERT_EQ(run({"-t0", "-F30", "-U0"}), 0);
    const std::string expected = dosText(withLine(
        withLine(withLine(defaultFile, "title=y", "title=n"), "frame_rate=20", "frame_rate=30"),
        "updown_enabled=y", "updown_enabled=n"));
    EXPECT_EQ(iniBytes(), expected);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(iniBytes(), expected);
}

// A setting given with --set is kept as a switch's change is; the switches,
// read after it, win over it.
TEST_F(SettingsRunTest, ASettingGivenOnceStaysInTheFile) {
    ASSERT_EQ(run({"--set=snow_speed=300", "--set=mono_color=y", "--set=viewer_x=-7",
                   "--set=frame_rate=30", "-F40"}),
              0);
    const std::string expected = dosText(
        withLine(withLine(withLine(withLine(defaultFile, "snow_speed=120", "snow_speed=300"),
                                   "mono_color=n", "mono_color=y"),
                          "viewer_x=5400", "viewer_x=-7"),
                 "frame_rate=20", "frame_rate=40"));
    EXPECT_EQ(iniBytes(), expected);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(iniBytes(), expected);
}

// A refused value stops the run before it starts: one line, exit status 2,
// and no file made or changed, whichever of the values is wrong.
TEST_F(SettingsRunTest, ARefusedSettingWritesNothing) {
    for (const bool fileThere : {false, true}) {
        if (fileThere) writeFile(iniPath(), dosText(defaultFile));
        const test_support::RunResult result = runWithOutput(
            dir.program(), {"--headless", "--frames=3", "--set=zoom=90", "--set=snow_speed=999"},
            dir.path().string());
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err,
                  "yulemere: --set: snow_speed: 999 is outside 50..320\n"
                  "Try 'yulemere --help' for the options.\n");
        EXPECT_EQ(readFile(iniPath()),
                  fileThere ? std::optional(dosText(defaultFile)) : std::nullopt);
        EXPECT_FALSE(exists(dir.file("yulmr.LCK"))) << fileThere;
    }
}

TEST_F(SettingsRunTest, TheViewersLastPositionIsWrittenBack) {
    // U raises the viewer by 100 and switches the up-down motion off.
    ASSERT_EQ(run({"-T0", "--keys=1:u"}), 0);
    const std::string expected =
        dosText(withLine(withLine(withLine(defaultFile, "viewer_y=3600", "viewer_y=3700"),
                                  "updown_enabled=y", "updown_enabled=n"),
                         "title=y", "title=n"));
    EXPECT_EQ(iniBytes(), expected);
    // The next run starts there.
    ASSERT_EQ(run({"--keys=1:u"}), 0);
    EXPECT_EQ(iniBytes(), withLine(expected, "viewer_y=3700", "viewer_y=3800"));
}

TEST_F(SettingsRunTest, ARunningMarkLeftByAKilledRunIsCleared) {
    writeFile(iniPath(), dosText(withLine(defaultFile, "running=n", "running=y")));
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(iniBytes(), dosText(defaultFile));
}

TEST_F(SettingsRunTest, TheUsersLayoutSurvivesARun) {
    const std::string mine = dosText(withLine(defaultFile, "zoom=75", "ZOOM = 90  ; mine")) +
                             "\r\n[extra]\r\nmy_key=1\r\n";
    writeFile(iniPath(), mine);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(iniBytes(), mine);
}

TEST_F(SettingsRunTest, ALoneZoomLineStaysAlone) {
    writeFile(iniPath(), "zoom=90\r\n");
    ASSERT_EQ(run({"-T0"}), 0);
    EXPECT_EQ(iniBytes(), "zoom=90\r\n");
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsRunTest, AFileInAFolderThatCannotBeMadeChangesNothingAndTheRunGoesOn) {
    EXPECT_EQ(runProgram(dir.program(),
                         {"--headless", "--frames=3", "-T0", "--settings=missing/yulmr.INI"},
                         dir.path().string()),
              0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"yulemere"});
}

// A read-only folder: nothing can be written beside the program. Permissions
// do not bind root, so as root the program runs as the unprivileged uid 65534;
// the folder, under /tmp, and the copy of the program are open to it.
TEST(SettingsRunReadOnly, TheFileStaysAsItWasAndTheRunGoesOn) {
    std::string folder = "/tmp/yulmr-ro-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path dir = folder;
    const std::string program = (dir / "yulemere").string();
    std::filesystem::copy_file(YULEMERE_BINARY, program);
    const std::string edited = dosText(withLine(defaultFile, "zoom=75", "zoom=500"));
    writeFile((dir / "yulmr.INI").string(), edited);
    chmod((dir / "yulmr.INI").c_str(), 0644);
    chmod(program.c_str(), 0755);
    chmod(folder.c_str(), 0555);
    std::vector<std::string> launcher;
    if (geteuid() == 0) launcher = {"setpriv"};
    launcher.insert(launcher.end(), test_support::kAsUnprivilegedUser.begin(),
                    test_support::kAsUnprivilegedUser.end());
    launcher.push_back("--");

    EXPECT_EQ(runProgram(program, {"--headless", "--frames=3", "-T0"}, folder, launcher), 0);
    EXPECT_EQ(readFile((dir / "yulmr.INI").string()), edited);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"yulemere", "yulmr.INI"}));

    chmod(folder.c_str(), 0700);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace settings
