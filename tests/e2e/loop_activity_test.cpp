// The screen-blanker watch of the running animation: the mouse (-M) and the
// serial ports (-P), through the real program in headless mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_support.h"
#include "support/program_run.h"

namespace e2e {
namespace {

// A run with the title off, -U0 as a change that only an orderly end saves,
// and snapshots at frames whose presence tells how long the run lasted.
struct WatchRun {
    RunResult result;
    std::map<std::string, std::string> keys;
    bool reached(int frame) const {
        return std::filesystem::exists(dir->path() / ("frame" + std::to_string(frame) + ".png"));
    }
    std::unique_ptr<ProgramDir> dir;
};

WatchRun watchRun(const std::vector<std::string>& options, const std::vector<int>& frames,
                  int lastFrame) {
    WatchRun run;
    run.dir = std::make_unique<ProgramDir>();
    run.dir->writeSettings(settingsWith({{"title", "n"}}));
    std::vector<std::string> args = headlessArgs();
    args.push_back("-U0");
    args.insert(args.end(), options.begin(), options.end());
    for (int frame : frames)
        args.push_back("--snapshot=" + std::to_string(frame) + ":" +
                       (run.dir->path() / ("frame" + std::to_string(frame) + ".png")).string());
    args.push_back("--frames=" + std::to_string(lastFrame));
    run.result = run.dir->run(args);
    run.keys = run.dir->settingsKeys();
    return run;
}

TEST(MouseWatch, MotionDuringTheGraceFramesIsIgnored) {
    WatchRun run = watchRun({"-M", "--mouse=10:100,100", "--mouse=30:200,150"}, {70}, 80);
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
    EXPECT_TRUE(run.reached(70));
    EXPECT_EQ(run.keys["updown_enabled"], "n");
}

TEST(MouseWatch, MotionAfterTheGraceFramesEndsTheRunInOrder) {
    WatchRun run = watchRun({"-M", "--mouse=60:100,100"}, {60, 62}, 80);
    EXPECT_TRUE(run.reached(60));
    EXPECT_FALSE(run.reached(62)) << "the run ended at the check after the motion";
    EXPECT_EQ(run.keys["updown_enabled"], "n") << "saved: an orderly end";
    EXPECT_EQ(run.keys["running"], "n");
}

TEST(MouseWatch, AButtonEndsTheRunEvenInTheGraceFrames) {
    WatchRun run = watchRun({"-M", "--mouse=10:0,0,1"}, {10, 12}, 80);
    EXPECT_TRUE(run.reached(10));
    EXPECT_FALSE(run.reached(12));
    EXPECT_EQ(run.keys["updown_enabled"], "n");
    WatchRun right = watchRun({"-M", "--mouse=10:0,0,2"}, {12}, 80);
    EXPECT_FALSE(right.reached(12));
}

TEST(MouseWatch, NotWatchedWithoutTheSwitchOrWithoutAMouse) {
    WatchRun unwatched = watchRun({"--mouse=60:100,100,1"}, {70}, 75);
    EXPECT_EQ(unwatched.result.exitStatus, 0) << unwatched.result.err;
    EXPECT_TRUE(unwatched.reached(70));
    WatchRun noMouse = watchRun({"-M", "--no-mouse"}, {70}, 75);
    EXPECT_EQ(noMouse.result.exitStatus, 0) << noMouse.result.err;
    EXPECT_TRUE(noMouse.reached(70));
}

// Two characters on a watched port overrun its UART: the run ends at once,
// nothing saved.
TEST(SerialWatch, OverrunOnAWatchedPortEndsTheRunWithoutSaving) {
    WatchRun run = watchRun({"-P", "--serial=10:1"}, {10, 12}, 80);
    EXPECT_TRUE(run.reached(10));
    EXPECT_FALSE(run.reached(12));
    EXPECT_EQ(run.keys["updown_enabled"], "y") << "nothing saved";
    EXPECT_EQ(run.keys["running"], "n");
    EXPECT_EQ(run.keys["errors"], "");
}

// An idle UART reads with its transmitter bits set, and a port that is not
// in the table is never read.
TEST(SerialWatch, OtherLineStatusBitsAndAbsentPortsNeverEndTheRun) {
    WatchRun idle = watchRun({"-P"}, {40}, 45);
    EXPECT_EQ(idle.result.exitStatus, 0) << idle.result.err;
    EXPECT_TRUE(idle.reached(40));
    EXPECT_EQ(idle.keys["updown_enabled"], "n");
    WatchRun absent = watchRun({"-P", "--ports=3f8,0,0,0", "--serial=10:2"}, {40}, 45);
    EXPECT_EQ(absent.result.exitStatus, 0) << absent.result.err;
    EXPECT_TRUE(absent.reached(40));
    WatchRun unwatched = watchRun({"--serial=10:1"}, {40}, 45);
    EXPECT_TRUE(unwatched.reached(40));
}

}  // namespace
}  // namespace e2e
