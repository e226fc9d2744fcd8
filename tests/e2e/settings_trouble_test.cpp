// What the settings file holds when something stands in the way of a run's
// save, through the real binary, headless: another run stopped in the middle
// of its rewrite, a lock file that cannot be used, a file or folder the user
// may not write, a file too large to rewrite, and a run ended by a signal.
// In each case nothing another run wrote is undone, and one line on stderr
// says what is not saved. As root the program runs as the unprivileged uid
// 65534, for whom files the test made are read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings_file.h"
#include "support/files.h"
#include "support/headless_runs.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::dosText;
using test_support::OddPath;
using test_support::readFile;
using test_support::RunResult;
using test_support::settingsWith;
using test_support::temporaryFiles;
using test_support::writeFile;

constexpr const char* kNotSaved = ": this run's changes to the settings are not saved\n";

bool asRoot() {
    return ::geteuid() == 0;
}

// A folder tree the unprivileged user can walk, with the program copied in
// where a case wants it.
class Tree {
  public:
    Tree() { ::chmod(dir_.path().c_str(), 0755); }
    ~Tree() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path(), ignored))
            if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0755);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    fs::path operator/(const std::string& name) const { return dir_.path() / name; }
    // A folder of mode (0777: the user may write there).
    fs::path folder(const std::string& name, mode_t mode = 0777) const {
        fs::create_directories(dir_.path() / name);
        ::chmod((dir_.path() / name).c_str(), mode);
        return dir_.path() / name;
    }
    fs::path program(const std::string& folderName) const {
        const fs::path program = dir_.path() / folderName / "yulemere";
        fs::copy_file(YULEMERE_BINARY, program);
        return program;
    }
    // Every settings file under the tree, by its relative name.
    std::set<std::string> settingsFiles() const {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
            if (entry.path().filename() == "yulmr.INI")
                found.insert(fs::relative(entry.path(), dir_.path()).string());
        return found;
    }

  private:
    test_support::TempDir dir_{"yulemere-trouble-"};
};

// The program with args, as the unprivileged user when the tests run as
// root, with HOME in the tree and extra NAME=VALUE entries in env.
std::vector<std::string> launcherArgv(const fs::path& program,
                                      const std::vector<std::string>& args) {
    std::vector<std::string> argv{"env"};
    if (asRoot()) {
        argv = {"setpriv"};
        argv.insert(argv.end(), test_support::kAsUnprivilegedUser.begin(),
                    test_support::kAsUnprivilegedUser.end());
        argv.push_back("--");
    }
    argv.push_back(program.string());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

fs::path launcher() {
    return asRoot() ? "/usr/bin/setpriv" : "/usr/bin/env";
}

RunResult runIn(const Tree& tree, const fs::path& program, const std::vector<std::string>& args,
                std::vector<std::string> env = {}) {
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("HOME=" + (tree / "home").string());
    const fs::path work = tree.folder("work");
    return test_support::runProcess(launcher(), launcherArgv(program, args), env, work, work);
}

std::vector<std::string> shortRun(std::vector<std::string> more) {
    std::vector<std::string> args{"--headless", "--frames=2", "-T0"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// ---------------------------------------------------------------------------
// Another run stopped while it holds the lock, its new file written but not
// yet renamed.

pid_t spawnWith(const fs::path& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env, const fs::path& errFile,
                const std::vector<std::string>& unset = {}) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::startProcess(program, argv, test_support::environmentWith(env, unset),
                                      program.parent_path(), "/dev/null", errFile);
}

// AddressSanitizer's options of the test, and that a library is preloaded
// ahead of its runtime.
std::string sanitizerOptionsWithPreload() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + std::string(options ? options : "") +
           (options && *options ? ":" : "") + "verify_asan_link_order=0";
}

// The program started as spawnWith does, with the fault library preloaded
// and fault (NAME=VALUE) asked of it.
pid_t spawnWithFault(const fs::path& program, const std::vector<std::string>& args,
                     const std::string& fault, const fs::path& errFile) {
    return spawnWith(program, args,
                     {"LD_PRELOAD=" + std::string(YULEMERE_SETTINGS_FAULTS), fault,
                      sanitizerOptionsWithPreload()},
                     errFile, {"ASAN_OPTIONS"});
}

// A run stopped (SIGSTOP) by the fault library where fault asks.
pid_t stoppedRun(const test_support::ProgramDir& dir, const std::string& fault) {
    const pid_t stalled =
        spawnWithFault(dir.program(), shortRun({"-F11"}), fault, dir.path() / "stalled.err");
    int status = 0;
    if (stalled <= 0 || waitpid(stalled, &status, WUNTRACED) != stalled || !WIFSTOPPED(status))
        return -1;
    return stalled;
}

TEST(StalledRun, DelaysAnotherBySecondsAtMostAndIsNeverUndone) {
    test_support::ProgramDir dir;
    dir.writeSettings(settingsWith({}));

    // Its first rename marks it running, the second is its save of frame_rate.
    const pid_t stalled = stoppedRun(dir, "YULEMERE_STOP_AT_RENAME=2");
    ASSERT_GT(stalled, 0) << readFile(dir.path() / "stalled.err").value_or("");
    int status = 0;
    const std::string whileStalled = dir.settingsText();

    // Five keys to change: no more than one wait for the lock in all.
    const auto started = std::chrono::steady_clock::now();
    const RunResult other = dir.run(shortRun({"-U0", "-A0", "-C0", "-F30"}));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(other.exitStatus, 0);
    EXPECT_EQ(other.err, "yulemere: another run has held " + (dir.path() / "yulmr.LCK").string() +
                             " for 2 seconds" + kNotSaved);
    EXPECT_LT(took, std::chrono::seconds(8)) << "it waited for the lock once per key";
    EXPECT_EQ(dir.settingsText(), whileStalled) << "a run without the lock wrote";

    // The stalled run goes on: its own changes land.
    kill(stalled, SIGCONT);
    ASSERT_EQ(waitpid(stalled, &status, 0), stalled);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(dir.path() / "stalled.err"), "");
    EXPECT_EQ(dir.settingsText(), settingsWith({{"frame_rate", "11"}, {"title", "n"}}));

    // And the next run is free to save.
    EXPECT_EQ(dir.run(shortRun({"-U0"})).err, "");
    EXPECT_EQ(dir.settingsText(),
              settingsWith({{"frame_rate", "11"}, {"title", "n"}, {"updown_enabled", "n"}}));
}

// The lock file deleted (by a user, or a cleaner that takes it for stale)
// while a stopped run holds it: another run makes a new one and saves, and
// the stopped run, when it goes on, takes the new lock and saves onto that
// file instead of putting back its own.
TEST(StalledRun, WhoseLockFileIsDeletedUndoesNoSave) {
    test_support::ProgramDir dir;
    dir.writeSettings(settingsWith({}));
    // Its first flush marks it running, the second is its save of frame_rate.
    const pid_t stalled = stoppedRun(dir, "YULEMERE_STOP_AT_FLUSH=2");
    ASSERT_GT(stalled, 0) << readFile(dir.path() / "stalled.err").value_or("");

    fs::remove(dir.path() / "yulmr.LCK");
    const RunResult other = dir.run(shortRun({"-U0"}));
    EXPECT_EQ(other.exitStatus, 0);
    EXPECT_EQ(other.err, "");
    EXPECT_EQ(dir.settingsKeys()["updown_enabled"], "n");

    kill(stalled, SIGCONT);
    int status = 0;
    ASSERT_EQ(waitpid(stalled, &status, 0), stalled);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(dir.path() / "stalled.err"), "");
    EXPECT_EQ(dir.settingsText(),
              settingsWith({{"frame_rate", "11"}, {"title", "n"}, {"updown_enabled", "n"}}));
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
}

// A full disk: the rewrite fails, the file stays as it was, and the run says
// so once, however many keys it had to save.
TEST(FullDisk, LeavesTheFileAsItWasAndIsSaid) {
    test_support::ProgramDir dir;
    dir.writeSettings(settingsWith({}));
    const pid_t run = spawnWithFault(dir.program(), shortRun({"-F44", "-U0"}),
                                     "YULEMERE_DISK_FULL=1", dir.path() / "err");
    ASSERT_GT(run, 0);
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(dir.path() / "err"), "yulemere: cannot rewrite " +
                                                dir.settingsFile().string() +
                                                " (No space left on device): some of this run's "
                                                "changes to the settings, or all, are not saved\n");
    EXPECT_EQ(dir.settingsText(), settingsWith({}));
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Something at the lock file's name that cannot be locked.

class OddLockFiles : public testing::TestWithParam<OddPath> {};

TEST_P(OddLockFiles, SaveNothingAndSaySo) {
    for (const bool withFile : {true, false}) {
        Tree tree;
        tree.folder("home");
        const fs::path program = tree.program(tree.folder("portable").filename().string());
        const fs::path settings = tree / "portable/yulmr.INI";
        if (withFile) writeFile(settings, settingsWith({}));
        ::chmod(settings.c_str(), 0666);
        GetParam().make(tree / "portable/yulmr.LCK");
        struct stat before {};
        ASSERT_EQ(lstat((tree / "portable/yulmr.LCK").c_str(), &before), 0);

        const RunResult r = runIn(tree, program, shortRun({"-F44"}));
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.err, "yulemere: " + (tree / "portable/yulmr.LCK").string() +
                             " cannot be used as a lock file" + kNotSaved);
        EXPECT_EQ(readFile(settings), withFile ? std::optional(settingsWith({})) : std::nullopt);
        struct stat after {};
        ASSERT_EQ(lstat((tree / "portable/yulmr.LCK").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddLockFiles,
    testing::Values(
        OddPath{"Directory", [](const fs::path& at) { fs::create_directory(at); }},
        OddPath{"Fifo", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); }},
        OddPath{"LinkToAFile",
                [](const fs::path& at) {
                    writeFile(at.parent_path() / "elsewhere", "");
                    ::chmod((at.parent_path() / "elsewhere").c_str(), 0666);
                    fs::create_symlink("elsewhere", at);
                }},
        OddPath{"DanglingLink", [](const fs::path& at) { fs::create_symlink("nothing", at); }}),
    [](const testing::TestParamInfo<OddPath>& testCase) { return testCase.param.name; });

// ---------------------------------------------------------------------------
// A settings file the user may read but not rewrite: its values are used,
// nothing is written anywhere, and the one line says so.

struct Unwritable {
    std::string name;
    std::string programFolder;
    mode_t programFolderMode;
    std::string settingsFolder;  // where the preset stands, relative to the tree
};

std::ostream& operator<<(std::ostream& out, const Unwritable& c) {
    return out << c.name;
}

class UnwritableSettings : public testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableSettings, AreReadAndLeftAlone) {
    const Unwritable& c = GetParam();
    // The preset's values show in the picture: a writable copy of it draws
    // the same.
    const std::string preset = settingsWith({{"zoom", "90"}, {"pitch", "3000"}, {"title", "n"}});
    auto picture = [](const fs::path& file) {
        return std::vector<std::string>{"--headless", "--frames=3", "--seed=5",
                                        "--snapshot=2:" + file.string()};
    };

    Tree tree;
    tree.folder("home");
    tree.folder(c.programFolder);
    const fs::path program = tree.program(c.programFolder);
    tree.folder(c.settingsFolder);
    const fs::path settings = tree / (c.settingsFolder + "/yulmr.INI");
    writeFile(settings, preset);
    ::chmod(settings.c_str(), 0444);
    tree.folder(c.programFolder, c.programFolderMode);
    tree.folder("pictures");

    const RunResult r = runIn(tree, program, [&] {
        std::vector<std::string> args = picture(tree / "pictures/read-only.png");
        args.push_back("-F44");
        return args;
    }());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "yulemere: the settings cannot be kept (" + settings.string() +
                         " cannot be rewritten): this run uses the settings it holds and saves "
                         "nothing\n");
    EXPECT_EQ(readFile(settings), preset);
    EXPECT_EQ(tree.settingsFiles(), std::set<std::string>{c.settingsFolder + "/yulmr.INI"});
    for (const auto& entry : fs::directory_iterator(tree / c.settingsFolder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "yulmr.INI" || name == "yulemere") << name << " was made beside it";
    }

    Tree writable;
    writable.folder("home");
    const fs::path copy = writable.program(writable.folder("portable").filename().string());
    writeFile(writable / "portable/yulmr.INI", preset);
    writable.folder("pictures");
    EXPECT_EQ(runIn(writable, copy, picture(writable / "pictures/writable.png")).exitStatus, 0);
    EXPECT_EQ(readFile(tree / "pictures/read-only.png"),
              readFile(writable / "pictures/writable.png"))
        << "the preset's values were not used";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableSettings,
    testing::Values(Unwritable{"BesideAPortableCopy", "portable", 0777, "portable"},
                    Unwritable{"BesideACopyInAFolderTheUserCannotWrite", "locked", 0555, "locked"},
                    Unwritable{"InTheUsersConfigFolder", "locked", 0555, "home/.config/yulemere"}),
    [](const testing::TestParamInfo<Unwritable>& testCase) { return testCase.param.name; });

// ---------------------------------------------------------------------------

TEST(OversizedSettings, AreNeverRewrittenAndTheRunSaysSo) {
    Tree tree;
    tree.folder("home");
    const fs::path program = tree.program(tree.folder("portable").filename().string());
    const fs::path settings = tree / "portable/yulmr.INI";
    std::string big = settingsWith({});
    const std::string comment = ";" + std::string(1021, '.') + "\r\n";
    while (big.size() <= settings::IniFile::kMaxFileSize) big += comment;
    writeFile(settings, big);
    ::chmod(settings.c_str(), 0666);

    const RunResult r = runIn(tree, program, shortRun({"-F44"}));
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "yulemere: " + settings.string() +
                         " is larger than 1 MiB, too large to be rewritten" + kNotSaved);
    EXPECT_EQ(readFile(settings), big);
}

// ---------------------------------------------------------------------------
// Where the run's environment would make a file its owner cannot use, or put
// it in the wrong place.

TEST(SettingsEnvironment, AUmaskThatTakesEverythingStillGivesTheOwnerAFileToReadAndWrite) {
    test_support::ProgramDir dir;
    const RunResult r = test_support::runProcess(
        "/bin/sh",
        {"sh", "-c",
         "umask 777 && exec \"$0\" --headless --frames=2 -T0 -F44 --snapshot=1:shot.png",
         dir.program().string()},
        test_support::environmentWith({}), dir.path(), dir.path());
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* name : {"yulmr.INI", "shot.png"}) {
        struct stat status {};
        ASSERT_EQ(stat((dir.path() / name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_mode & 0600, 0600u) << name;
    }
    EXPECT_EQ(dir.settingsKeys()["frame_rate"], "44");
    EXPECT_EQ(dir.settingsKeys()["running"], "n");
}

TEST(SettingsEnvironment, ARelativeHomeIsNotTakenForAFolder) {
    if (!asRoot()) GTEST_SKIP() << "would reach this account's own home";
    Tree tree;
    const fs::path program = tree.program(tree.folder("locked").filename().string());
    tree.folder("locked", 0555);
    tree.folder("work/home");
    std::vector<std::string> argv = launcherArgv(program, shortRun({"-F44"}));
    const RunResult r = test_support::runProcess(
        launcher(), argv, {"PATH=/usr/bin:/bin", "HOME=home"}, tree / "work", tree / "work");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(tree.settingsFiles(), std::set<std::string>{}) << "made below the current folder";
    EXPECT_EQ(r.err.rfind("yulemere: the settings cannot be kept (", 0), 0u) << r.err;
}

// ---------------------------------------------------------------------------
// A signal ends a headless run the orderly way, whenever it comes: the run's
// changes are saved and running is n again.

enum class SignalTime {
    WellIntoTheRun,
    PendingAtStart,  // sent while the program is still starting, blocked by the launcher
    WhileLoading,    // raised while the libraries start, before main
};

struct EndSignal {
    std::string name;
    int signal;
    SignalTime when;
};

std::ostream& operator<<(std::ostream& out, const EndSignal& c) {
    return out << c.name;
}

class HeadlessEndSignals : public testing::TestWithParam<EndSignal> {};

TEST_P(HeadlessEndSignals, SaveTheRunsChanges) {
    const EndSignal& c = GetParam();
    test_support::ProgramDir dir;
    dir.writeSettings(settingsWith({}));
    // Blocked until the program's first instruction takes it in: sent at
    // once, the signal waits for the handler rather than killing the process.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, c.signal);
    if (c.when == SignalTime::PendingAtStart) pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    const std::vector<std::string> args{"--headless", "-T0", "-F44"};
    const pid_t run = c.when == SignalTime::WhileLoading
                          ? spawnWithFault(dir.program(), args,
                                           "YULEMERE_SIGNAL_AT_LOAD=" + std::to_string(c.signal),
                                           dir.path() / "err")
                          : spawnWith(dir.program(), args, {}, dir.path() / "err");
    if (c.when == SignalTime::PendingAtStart) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_GT(run, 0);
    if (c.when == SignalTime::WellIntoTheRun) {
        // Well into the run: the file says it is running.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (dir.settingsKeys()["running"] != "y" && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (c.when != SignalTime::WhileLoading) kill(run, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(readFile(dir.path() / "err"), "");
    const auto keys = dir.settingsKeys();
    EXPECT_EQ(keys.at("frame_rate"), "44");
    EXPECT_EQ(keys.at("title"), "n");
    EXPECT_EQ(keys.at("running"), "n");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, HeadlessEndSignals,
    testing::Values(EndSignal{"Term", SIGTERM, SignalTime::WellIntoTheRun},
                    EndSignal{"Int", SIGINT, SignalTime::WellIntoTheRun},
                    EndSignal{"Hup", SIGHUP, SignalTime::WellIntoTheRun},
                    EndSignal{"TermAtOnce", SIGTERM, SignalTime::PendingAtStart},
                    EndSignal{"IntAtOnce", SIGINT, SignalTime::PendingAtStart},
                    EndSignal{"HupAtOnce", SIGHUP, SignalTime::PendingAtStart},
                    EndSignal{"TermWhileLoading", SIGTERM, SignalTime::WhileLoading},
                    EndSignal{"IntWhileLoading", SIGINT, SignalTime::WhileLoading},
                    EndSignal{"HupWhileLoading", SIGHUP, SignalTime::WhileLoading}),
    [](const testing::TestParamInfo<EndSignal>& testCase) { return testCase.param.name; });

}  // namespace
