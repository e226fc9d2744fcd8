// The settings file when two runs share it, and when something odd stands at
// its name: through the real binary, headless, with runs killed at random
// moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings_file.h"
#include "support/files.h"
#include "support/headless_runs.h"
#include "support/program_run.h"

extern char** environ;

namespace {

using test_support::dosText;
using test_support::OddPath;
using test_support::ProgramDir;
using test_support::RunResult;
using test_support::temporaryFiles;
namespace fs = std::filesystem;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every content that whole rewrites by runs with -T0 can leave: the default
// file with title off or not yet, and running on or off.
std::set<std::string> wholeContents() {
    const std::string base = settings::SettingsFile::defaultContent();
    std::set<std::string> contents;
    for (const char* title : {"title=y", "title=n"})
        for (const char* running : {"running=n", "running=y"})
            contents.insert(
                dosText(replaced(replaced(base, "title=y", title), "running=n", running)));
    return contents;
}

std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// Starts the program in dir without waiting for it; its output is dropped.
pid_t start(const ProgramDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> storage{dir.program().string()};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, storage[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

const std::vector<std::string> kShortRun = {"--headless", "--frames=2", "-T0"};

// Pairs of runs in one folder, one of them killed at a random moment, the
// pairs of several folders at once. Half the pairs start without a settings
// file, so that two first runs meet. Meanwhile a reader looks at the file of
// the first folder again and again.
TEST(TwoRunsInOneFolder, NeverLeaveTheSettingsFileEmptyOrCut) {
    constexpr int kFolders = 4;
    constexpr int kPairs = 200;
    const auto budget = std::chrono::seconds(4);
    const std::set<std::string> whole = wholeContents();
    std::vector<std::unique_ptr<ProgramDir>> dirs;
    for (int i = 0; i < kFolders; ++i) dirs.push_back(std::make_unique<ProgramDir>());

    std::atomic<bool> pairsRunning{true};
    std::atomic<int> badReads{0}, reads{0};
    std::thread reader([&] {
        while (pairsRunning) {
            // Removed between pairs: only a file that opens is read.
            std::ifstream in(dirs[0]->settingsFile(), std::ios::binary);
            if (!in) continue;
            std::ostringstream bytes;
            bytes << in.rdbuf();
            ++reads;
            if (!whole.count(bytes.str())) ++badReads;
        }
    });

    const auto started = std::chrono::steady_clock::now();
    std::atomic<int> pairs{0}, badFiles{0};
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kFolders; ++lane) {
        lanes.emplace_back([&, lane] {
            std::mt19937 random(unsigned(lane) * 7919u + 1u);
            const ProgramDir& dir = *dirs[lane];
            while (pairs < kPairs && std::chrono::steady_clock::now() - started < budget) {
                ++pairs;
                if (random() % 2 == 0) fs::remove(dir.settingsFile());
                const pid_t a = start(dir, kShortRun);
                const pid_t b = start(dir, kShortRun);
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
                kill(random() % 2 == 0 ? a : b, SIGKILL);
                waitpid(a, nullptr, 0);
                waitpid(b, nullptr, 0);
                if (!whole.count(readBytes(dir.settingsFile()))) ++badFiles;
            }
        });
    }
    for (std::thread& lane : lanes) lane.join();
    pairsRunning = false;
    reader.join();

    EXPECT_GE(pairs, 20) << "too few pairs ran to tell";
    EXPECT_EQ(badFiles, 0) << "of " << pairs << " pairs";
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads";
    // The next orderly run removes what the killed runs left behind.
    for (const auto& dir : dirs) {
        ASSERT_EQ(dir->run(kShortRun).exitStatus, 0);
        EXPECT_TRUE(whole.count(dir->settingsText()));
        EXPECT_EQ(temporaryFiles(dir->path()), std::vector<std::string>{});
    }
}

class OddSettingsFiles : public testing::TestWithParam<OddPath> {};

// The run is not held up by what stands there, ends the orderly way with the
// defaults, says so once, and leaves the folder as it found it.
TEST_P(OddSettingsFiles, AreRefusedAndTheRunGoesOnWithTheDefaults) {
    ProgramDir dir;
    GetParam().make(dir.settingsFile());
    struct stat before {};
    ASSERT_EQ(lstat(dir.settingsFile().c_str(), &before), 0);
    const std::vector<std::string> namesBefore = names(dir.path());

    ProgramDir::Launch launch;
    launch.timeoutSeconds = 10;
    RunResult r = dir.run(kShortRun, launch);

    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "yulemere: " + dir.settingsFile().string() +
                         " is not a regular file: the default settings are used and nothing is "
                         "written there\n");
    EXPECT_EQ(names(dir.path()), namesBefore);
    struct stat after {};
    ASSERT_EQ(lstat(dir.settingsFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddSettingsFiles,
    testing::Values(
        OddPath{"Fifo", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
        OddPath{"LinkToDevZero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        OddPath{"LinkToDevUrandom",
                [](const fs::path& at) { fs::create_symlink("/dev/urandom", at); }},
        OddPath{"Directory", [](const fs::path& at) { fs::create_directories(at / "inside"); }},
        OddPath{"Socket",
                [](const fs::path& at) {
                    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                    sockaddr_un address{};
                    address.sun_family = AF_UNIX;
                    ASSERT_LT(at.string().size(), sizeof address.sun_path);
                    at.string().copy(address.sun_path, sizeof address.sun_path - 1);
                    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                    close(fd);
                }}),
    [](const testing::TestParamInfo<OddPath>& testCase) { return testCase.param.name; });

TEST(EmptySettingsFile, IsReplacedByTheDefaultFileAndTheRunsChangesStick) {
    ProgramDir dir;
    dir.writeSettings("");
    RunResult r = dir.run(kShortRun);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.settingsText(),
              dosText(replaced(settings::SettingsFile::defaultContent(), "title=y", "title=n")));
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
}

}  // namespace
