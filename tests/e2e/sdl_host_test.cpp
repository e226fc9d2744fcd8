// The window host through the real program, in a real X server (Xvfb):
// the window shows the picture, keys typed into it reach the program, ESC
// and the termination signals end the run in order, Alt+Enter switches
// between window and full screen; as a screen-saver hack it draws into the
// root window or another program's window and ends in order when that goes
// away; and with no display at all the run takes its fatal path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clip_support.h"
#include "hosts/sdl/fps_overlay.h"
#include "hosts/sdl/window_icon.h"
#include "support/files.h"
#include "support/headless_runs.h"
#include "support/png_reader.h"
#include "support/program_run.h"
#include "x_test_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using e2e::environmentFor;
using e2e::findTool;
using e2e::parsePpm;
using e2e::Process;
using e2e::Screenshot;
using e2e::XServer;

std::string readFile(const std::filesystem::path& file) {
    return test_support::readFile(file).value_or("");
}

// Where the --fps box's colours stand in a picture: their bounds, and how
// many pixels have the text's colour.
struct FpsPixels {
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    size_t text = 0;
};
FpsPixels fpsPixels(const std::vector<uint32_t>& pixels, int width) {
    FpsPixels found;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t pixel = pixels[i] & 0xFFFFFF;
        if (pixel != hosts::FpsOverlay::kText && pixel != hosts::FpsOverlay::kBox) continue;
        const int x = int(i % size_t(width)), y = int(i / size_t(width));
        found.left = std::min(found.left, x), found.right = std::max(found.right, x);
        found.top = std::min(found.top, y), found.bottom = std::max(found.bottom, y);
        if (pixel == hosts::FpsOverlay::kText) ++found.text;
    }
    return found;
}

class SdlHostTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!findTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        for (const char* tool : {"xdotool", "import", "xwininfo", "xprop"})
            ASSERT_TRUE(findTool(tool)) << tool << " is needed beside Xvfb";
        startServer();
        ASSERT_FALSE(x_->display().empty()) << "Xvfb did not start";
        serverStarted();
    }

    // The test's X server: one screen unless a test wants others.
    virtual void startServer() { x_.emplace(); }
    // What a test sets up on its server, again on a server started anew.
    virtual void serverStarted() {}

    // Starts the program in this test's X server.
    void start(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
        args.insert(args.begin(), dir_.program().string());
        arguments_ = args;
        extraEnvironment_ = extraEnv;
        program_.emplace(args, programEnvironment(), dir_.path() / "out.txt",
                         dir_.path() / "err.txt");
    }
    std::vector<std::string> programEnvironment() const {
        std::vector<std::string> env = environmentFor(x_->display());
        // A DISPLAY among the extra variables takes the place of the server's.
        for (const std::string& extra : extraEnvironment_)
            if (extra.starts_with("DISPLAY=")) std::erase(env, "DISPLAY=" + x_->display());
        env.insert(env.end(), extraEnvironment_.begin(), extraEnvironment_.end());
        return env;
    }

    // A window of another program, as a screen saver's daemon makes one for its hack.
    // The other program may fail to get its window up on a loaded machine:
    // it is started again, twice at most.
    std::string otherProgramsWindow(int width, int height) {
        return otherProgramsWindow(width, height, otherWindow_);
    }
    std::string otherProgramsWindow(int width, int height,
                                    std::optional<e2e::OtherProgramsWindow>& into) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            into.emplace(x_->display(), width, height);
            if (!into->id().empty()) break;
            into.reset();
            std::this_thread::sleep_for(200ms);
        }
        return into ? into->id() : std::string();
    }

    // The windows at the top, as xwininfo lists the root window's children.
    std::vector<std::string> topLevelWindows() {
        std::optional<std::string> text = x_->tool({"xwininfo", "-root", "-children"});
        std::vector<std::string> windows;
        if (!text) return {"xwininfo failed"};
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("     0x"))
                windows.push_back(line.substr(5, line.find(' ', 5) - 5));
        return windows;
    }

    // The program's window, once it is on screen.
    std::string findWindow() {
        std::string window = waitForWindow();
        // Two X servers of parallel tests can meet on one display number as
        // one of them shuts down, and the old one removes the new one's
        // socket; the program then finds no display. Once, on a new server
        // with the same screens; what the first run said stays in the log.
        if (window.empty() && !program_->running() &&
            errors().find("Could not start BGI graphics mode.") != std::string::npos) {
            std::cerr << "The run found no display and is made again on a new X server; it "
                         "said:\n"
                      << errors();
            if (!x_->restart()) return "";
            serverStarted();
            if (HasFatalFailure()) return "";
            program_.emplace(arguments_, programEnvironment(), dir_.path() / "out.txt",
                             dir_.path() / "err.txt");
            window = waitForWindow();
        }
        return window;
    }

    std::string waitForWindow() {
        auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline && program_->running()) {
            std::optional<std::string> found =
                x_->tool({"xdotool", "search", "--onlyvisible", "--name", "^Yulemere$"});
            if (found && !found->empty()) return found->substr(0, found->find('\n'));
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    // "WIDTHxHEIGHT" of the window.
    std::string geometry(const std::string& window) {
        std::optional<std::string> text = x_->tool({"xdotool", "getwindowgeometry", window});
        if (!text) return "";
        size_t at = text->find("Geometry: ");
        if (at == std::string::npos) return "";
        std::string size = text->substr(at + 10);
        return size.substr(0, size.find('\n'));
    }

    std::optional<Screenshot> screenshot(const std::string& window) {
        std::optional<std::string> ppm =
            x_->tool({"import", "-window", window, "-depth", "8", "ppm:-"});
        if (!ppm) return std::nullopt;
        return parsePpm(*ppm);
    }

    // Screenshots of target until the --fps box's text shows in one (20 s
    // at most, while the run goes on): the last one and where the box stands.
    std::optional<Screenshot> screenshotWithFpsBox(const std::string& target, FpsPixels& box) {
        std::optional<Screenshot> shot;
        auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline && program_->running()) {
            shot = screenshot(target);
            if (shot && (box = fpsPixels(shot->pixels, shot->width)).text > 20) break;
            std::this_thread::sleep_for(200ms);
        }
        return shot;
    }

    void pressKey(const std::string& window, const std::string& key) {
        x_->tool({"xdotool", "windowfocus", "--sync", window});
        ASSERT_TRUE(x_->tool({"xdotool", "key", key})) << "xdotool key " << key;
    }

    std::string errors() { return readFile(dir_.path() / "err.txt"); }

    // The settings file a screensaver run keeps beside the program, apart
    // from the desktop's yulmr.INI.
    std::filesystem::path screensaverFile() const { return dir_.path() / "yulmr-screensaver.INI"; }
    std::map<std::string, std::string> screensaverKeys() const {
        return test_support::ProgramDir::keysOf(readFile(screensaverFile()));
    }

    std::optional<XServer> x_;
    test_support::ProgramDir dir_;
    std::optional<Process> program_;
    std::vector<std::string> arguments_;
    std::vector<std::string> extraEnvironment_;
    std::optional<e2e::OtherProgramsWindow> otherWindow_;
};

constexpr uint32_t kTrunk = 0xAA5500;  // the trunk's brown, no colour of the title

bool shows(const Screenshot& shot, uint32_t colour) {
    return std::find(shot.pixels.begin(), shot.pixels.end(), colour) != shot.pixels.end();
}
bool lit(const Screenshot& shot) {
    return std::any_of(shot.pixels.begin(), shot.pixels.end(), [](uint32_t p) { return p != 0; });
}

TEST_F(SdlHostTest, WindowShowsThePictureAndAKeyTypedInItEndsTheRun) {
    struct Case {
        const char* key;
    };
    for (Case c : {Case{"Escape"}, Case{"q"}}) {
        SCOPED_TRACE(c.key);
        start({"--window", "-T0"});
        std::string window = findWindow();
        ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
        // Two thirds of the 1280-pixel width, 4:3.
        EXPECT_EQ(geometry(window), "852x639");

        // Give the run a moment to draw, then look at what the window shows.
        std::this_thread::sleep_for(1s);
        std::optional<Screenshot> shot = screenshot(window);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width, 852);
        EXPECT_EQ(shot->height, 639);
        std::set<uint32_t> colours(shot->pixels.begin(), shot->pixels.end());
        size_t lit = size_t(std::count_if(shot->pixels.begin(), shot->pixels.end(),
                                          [](uint32_t pixel) { return pixel != 0; }));
        EXPECT_GE(colours.size(), 3u) << "the window is blank or nearly so";
        EXPECT_GE(lit, shot->pixels.size() / 1000) << "the window is blank or nearly so";
        EXPECT_TRUE(program_->running()) << "the run ended before any key";

        pressKey(window, c.key);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
        EXPECT_EQ(errors(), "");
    }
}

// A recording in the window holds what it showed while keys were pressed:
// the help screen that F1 brought up, gone again at the end.
TEST_F(SdlHostTest, ARecordingHoldsWhatTheWindowShowedAsKeysWerePressed) {
    using test_support::RgbImage;
    // The help screen's lower part, where the scene never draws, as a
    // headless run shows it.
    test_support::ProgramDir headless;
    headless.writeSettings(test_support::settingsWith({{"title", "n"}}));
    const std::filesystem::path help = headless.path() / "help.png";
    ASSERT_EQ(
        headless.run({"--headless", "--keys=5:F1", "--snapshot=10:" + help.string(), "--frames=11"})
            .exitStatus,
        0);
    const RgbImage helpScreen = test_support::readSnapshot(help);
    auto showsHelp = [&](const RgbImage& picture) {
        int differing = 0;
        for (int y = 240; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                differing += picture.pixel(x, y) != helpScreen.pixel(x, y);
        return differing < 20;
    };

    dir_.addVideoModule();
    for (const char* name : {"clip.gif", "clip.webm"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path clip = dir_.path() / name;
        start({"--window", "-T0", "--record=" + clip.string()});
        std::string window = findWindow();
        ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
        std::this_thread::sleep_for(1s);
        pressKey(window, "F1");
        std::this_thread::sleep_for(1500ms);
        pressKey(window, "Escape");
        std::this_thread::sleep_for(1s);
        EXPECT_FALSE(std::filesystem::exists(clip)) << "the clip stands there before the end";
        pressKey(window, "q");
        EXPECT_EQ(program_->wait(30s), 0) << "stderr: " << errors();
        EXPECT_EQ(errors(), "");

        if (std::string(name).ends_with(".webm")) {
            std::map<std::string, std::string> probe = e2e::probeVideo(clip);
            EXPECT_EQ(probe["codec_name"], "vp9");
            EXPECT_GE(std::atoi(probe["nb_read_frames"].c_str()), 50);
            EXPECT_GE(std::atof(probe["duration"].c_str()), 3.0);
            continue;
        }
        std::string error;
        std::optional<e2e::DecodedGif> gif = e2e::decodeGif(clip, error);
        ASSERT_TRUE(gif) << error;
        ASSERT_EQ(gif->height, 350);
        int played = 0;
        bool helpShown = false;
        for (const e2e::GifFrame& frame : gif->frames) {
            played += frame.delay;
            helpShown = helpShown || showsHelp(frame.picture);
        }
        EXPECT_TRUE(helpShown) << "no picture of the help screen";
        EXPECT_FALSE(showsHelp(gif->frames.back().picture)) << "the help screen stayed";
        // The run's length, from the first picture to the last key.
        EXPECT_GE(played, 300);
    }
}

// Keys by their labels: on another layout the key with a letter printed on
// it gives that letter's command; a layout without Latin letters keeps the
// keys where they lie. Each case types keys that zoom in or quit by their
// label and would not by their place, or the other way round (the zoom is
// saved at the end).
TEST_F(SdlHostTest, LetterKeysGiveTheCommandsOfTheirLabels) {
    ASSERT_TRUE(findTool("setxkbmap")) << "setxkbmap is needed beside Xvfb";
    struct Case {
        const char* layout;
        std::vector<std::string> keys;  // X key names, as xdotool takes them
        const char* zoom;
    };
    const std::vector<Case> cases = {
        // A lies where Q does on a US keyboard: it adds snow, and Q, where A
        // lies, quits. Z lies where W does.
        {"fr", {"a", "z", "q"}, "76"},
        // Y and Z swap places.
        {"de", {"z", "z", "y", "q"}, "77"},
        // Cyrillic letters: ya where Z lies, short i where Q lies.
        {"ru", {"Cyrillic_ya", "Cyrillic_shorti"}, "76"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::filesystem::remove(dir_.settingsFile());
        start({"--window", "-T0"});
        std::string window = findWindow();
        ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
        // Chosen while the program runs, as a user switches layouts: Xvfb
        // shows a layout chosen before to the clients that start afterwards
        // only once a key has been typed in it.
        ASSERT_TRUE(x_->tool({"setxkbmap", c.layout})) << "setxkbmap " << c.layout;
        std::this_thread::sleep_for(1s);
        for (const std::string& key : c.keys) {
            ASSERT_TRUE(program_->running()) << "the run ended before " << key;
            pressKey(window, key);
            // One key a frame: the rest of the type-ahead is dropped.
            std::this_thread::sleep_for(1s);
        }
        EXPECT_EQ(program_->wait(10s), 0) << "the last key did not end the run";
        EXPECT_EQ(dir_.settingsKeys()["zoom"], c.zoom);
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(SdlHostTest, AltEnterSwitchesBetweenWindowAndFullScreen) {
    start({"--window", "-T0"});
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    EXPECT_EQ(geometry(window), "852x639");

    auto waitForGeometry = [&](const std::string& wanted) {
        auto deadline = Clock::now() + 10s;
        std::string now;
        while (Clock::now() < deadline && (now = geometry(window)) != wanted)
            std::this_thread::sleep_for(100ms);
        return now;
    };
    pressKey(window, "alt+Return");
    EXPECT_EQ(waitForGeometry("1280x1024"), "1280x1024");
    pressKey(window, "alt+Return");
    EXPECT_EQ(waitForGeometry("852x639"), "852x639");
    EXPECT_TRUE(program_->running()) << "Alt+Enter must not reach the program";

    pressKey(window, "Escape");
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

TEST_F(SdlHostTest, FullScreenByDefault) {
    start({"-T0"});
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    EXPECT_EQ(geometry(window), "1280x1024");
    // A 4:3 picture in the 5:4 screen: black bands of 32 lines above and below.
    std::this_thread::sleep_for(500ms);
    std::optional<Screenshot> shot = screenshot(window);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->height, 1024);
    auto lineColours = [&](int y) {
        return std::set<uint32_t>(shot->pixels.begin() + ptrdiff_t(y) * shot->width,
                                  shot->pixels.begin() + ptrdiff_t(y + 1) * shot->width);
    };
    EXPECT_EQ(lineColours(0), std::set<uint32_t>{0});
    EXPECT_EQ(lineColours(31), std::set<uint32_t>{0});
    EXPECT_EQ(lineColours(1023), std::set<uint32_t>{0});
    pressKey(window, "Escape");
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

// Each signal, in a window of the program's own and as a hack in another
// program's window: the run ends in order, its switches saved.
TEST_F(SdlHostTest, TerminationSignalsEndTheRunInOrder) {
    for (const bool asHack : {false, true}) {
        for (int number : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(strsignal(number)) + (asHack ? " as a hack" : ""));
            std::filesystem::remove(dir_.settingsFile());
            std::filesystem::remove(screensaverFile());
            auto keys = [&] { return asHack ? screensaverKeys() : dir_.settingsKeys(); };
            if (asHack) {
                const std::string target = otherProgramsWindow(200, 150);
                ASSERT_FALSE(target.empty()) << "no window of another program";
                start({"--root", "-F17"}, {"XSCREENSAVER_WINDOW=" + target});
                auto deadline = Clock::now() + 20s;
                while (Clock::now() < deadline && keys()["running"] != "y")
                    std::this_thread::sleep_for(50ms);
            } else {
                start({"--window", "-T0", "-F17"});
                ASSERT_FALSE(findWindow().empty()) << "no window; stderr: " << errors();
            }
            program_->signal(number);
            EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
            EXPECT_EQ(keys()["running"], "n");
            EXPECT_EQ(keys()["frame_rate"], "17") << "the switches were not saved";
            otherWindow_.reset();
        }
    }
}

// The X server goes away under the run (killed, the session ended): the
// run ends in order, as when its window goes away.
TEST_F(SdlHostTest, TheXServerGoingAwayEndsTheRunInOrder) {
    start({"--window", "-T0", "-F17"});
    ASSERT_FALSE(findWindow().empty()) << "no window; stderr: " << errors();
    x_.reset();
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    std::map<std::string, std::string> keys = dir_.settingsKeys();
    EXPECT_EQ(keys["running"], "n");
    EXPECT_EQ(keys["frame_rate"], "17") << "the switches were not saved";
}

// XScreenSaver names the window in hexadecimal or decimal; anything else is
// said, and the root window taken.
TEST_F(SdlHostTest, AsAHackAWindowVariableThatIsNoIdIsSaid) {
    start({"--root", "-F17"}, {"XSCREENSAVER_WINDOW=window-7"});
    auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline && screensaverKeys()["running"] != "y")
        std::this_thread::sleep_for(50ms);
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    EXPECT_EQ(errors(),
              "yulemere: XSCREENSAVER_WINDOW is not a window id: 'window-7': the root window is "
              "drawn into instead\n");
}

// As a screen blanker (-M): once the first frames are past, moving the
// mouse over the window ends the run.
TEST_F(SdlHostTest, MouseMotionReachesTheActivityWatch) {
    start({"--window", "-T0", "-M"});
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(program_->running()) << "the run ended before the mouse moved";
    // Motion in the first frames only moves the reference point: keep moving
    // until the watch sees it (on a slow machine the grace lasts longer).
    auto deadline = Clock::now() + 20s;
    for (int step = 0; program_->running() && Clock::now() < deadline; ++step) {
        std::string x = step % 2 ? "200" : "600";
        x_->tool({"xdotool", "mousemove", "--window", window, x, "300"});
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

// As a screen blanker (-P): bytes arriving on the FIFO given to --com reach
// COM1; the second one finds the first unread, and that overrun ends the run.
TEST_F(SdlHostTest, BytesOnAConnectedFifoReachTheSerialWatch) {
    std::filesystem::path fifo = dir_.path() / "com1";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    start({"--window", "-T0", "-P", "--com=1:" + fifo.string()});
    ASSERT_FALSE(findWindow().empty()) << "no window; stderr: " << errors();
    int line = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(line, 0) << std::strerror(errno);
    ASSERT_EQ(write(line, "x", 1), 1);
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(program_->running()) << "one byte alone is no overrun";
    ASSERT_EQ(write(line, "y", 1), 1);
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    close(line);
}

// The window shows the program's icon to the window manager.
TEST_F(SdlHostTest, TheWindowHasTheProgramsIcon) {
    start({"--window", "-T0"});
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    // "_NET_WM_ICON = 64, 64, ARGB, ARGB, ...", as numbers, not as a picture.
    std::optional<std::string> text =
        x_->tool({"xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"});
    ASSERT_TRUE(text);
    std::vector<uint64_t> values;
    std::string list = text->substr(text->find('=') + 1);
    std::istringstream numbers(list);
    for (std::string number; std::getline(numbers, number, ',');)
        values.push_back(std::stoull(number));
    ASSERT_EQ(values.size(), 2 + size_t(hosts::kWindowIconWidth) * hosts::kWindowIconHeight);
    EXPECT_EQ(values[0], uint64_t(hosts::kWindowIconWidth));
    EXPECT_EQ(values[1], uint64_t(hosts::kWindowIconHeight));
    for (size_t i = 0; i + 2 < values.size(); ++i) {
        const uint8_t* rgba = &hosts::kWindowIconRgba[i * 4];
        uint64_t argb =
            uint64_t(rgba[3]) << 24 | uint64_t(rgba[0]) << 16 | uint64_t(rgba[1]) << 8 | rgba[2];
        ASSERT_EQ(values[i + 2], argb) << "icon pixel " << i;
    }
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

// --display: the window is sized for the monitor asked for, here the
// second screen of the X server; one that is not there gives the first.
TEST_F(SdlHostTest, TheWindowIsSizedForTheDisplayAskedFor) {
    x_.reset();
    x_.emplace(std::vector<std::string>{"1280x1024x24", "800x600x24"});
    ASSERT_FALSE(x_->display().empty()) << "Xvfb did not start";
    struct Case {
        const char* display;
        const char* geometry;
        const char* error;
    };
    for (Case c : {Case{"0", "852x639", ""}, Case{"1", "532x399", ""},
                   Case{"7", "852x639", "yulemere: no display 7, the first one instead\n"}}) {
        SCOPED_TRACE(c.display);
        start({"--window", "-T0", std::string("--display=") + c.display});
        const std::string window = findWindow();
        ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
        EXPECT_EQ(geometry(window), c.geometry);
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
        EXPECT_EQ(errors(), c.error);
    }
}

// Manners: in a window the desktop's own screen saver still comes on when
// the user is idle; full screen the program is the blanker and keeps it off.
TEST_F(SdlHostTest, TheDesktopsScreenSaverComesOnInAWindowOnly) {
    struct Case {
        std::vector<std::string> args;
        bool saverComesOn;
    };
    for (const Case& c : {Case{{"--window", "-T0"}, true}, Case{{"-T0"}, false}}) {
        SCOPED_TRACE(c.args[0]);
        start(c.args);
        ASSERT_FALSE(findWindow().empty()) << "no window; stderr: " << errors();
        ASSERT_TRUE(e2e::setScreenSaverTimeout(x_->display(), 2));
        std::optional<bool> on;
        // Twice the timeout and more: the server looks at its idle time
        // only now and then.
        auto deadline = Clock::now() + 8s;
        while (Clock::now() < deadline && !(on = e2e::screenSaverOn(x_->display())).value_or(false))
            std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(on.has_value()) << "no screen-saver state from the server";
        EXPECT_EQ(*on, c.saverComesOn);
        EXPECT_TRUE(program_->running()) << "stderr: " << errors();
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    }
}

// As a screen-saver hack: the picture goes into the window given (or the
// root window), no window of the program's own appears, the title is left
// out without the setting changing, and SIGTERM, as the daemon sends it,
// ends the run in order.
TEST_F(SdlHostTest, AsAHackItDrawsIntoTheWindowItIsGiven) {
    enum class Given { Root, WindowIdOption, SaverWindowVariable };
    struct Case {
        Given given;
        const char* option;  // also in the one-dash forms of older hacks
    };
    for (Case c :
         {Case{Given::Root, "--root"}, Case{Given::Root, "-root"},
          Case{Given::WindowIdOption, "--window-id"}, Case{Given::WindowIdOption, "-window-id"},
          Case{Given::SaverWindowVariable, "--root"}}) {
        const Given given = c.given;
        SCOPED_TRACE(c.option);
        std::string target = "root";
        if (given != Given::Root) {
            target = otherProgramsWindow(400, 300);
            ASSERT_FALSE(target.empty()) << "no window of another program";
        }
        const std::vector<std::string> before = topLevelWindows();
        if (given == Given::WindowIdOption)
            start({c.option, target, "--seed=1"});
        else
            start({c.option, "--seed=1"},
                  given == Given::SaverWindowVariable
                      ? std::vector<std::string>{"XSCREENSAVER_WINDOW=" + target}
                      : std::vector<std::string>{});

        // The first pictures with anything lit already hold the tree: no
        // title first (its fades alone last far longer than two looks).
        std::optional<Screenshot> shot;
        int litLooks = 0;
        auto deadline = Clock::now() + 20s;
        while (Clock::now() < deadline && program_->running()) {
            shot = screenshot(target);
            ASSERT_TRUE(shot);
            if (lit(*shot)) {
                if (shows(*shot, kTrunk)) break;
                ASSERT_LT(++litLooks, 2) << "something other than the tree shows first";
            }
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(program_->running()) << "stderr: " << errors();
        ASSERT_TRUE(shot && shows(*shot, kTrunk)) << "no tree in " << target;
        EXPECT_EQ(topLevelWindows(), before) << "the program made a window of its own";

        program_->signal(SIGTERM);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
        EXPECT_EQ(errors(), "");
        std::map<std::string, std::string> keys = screensaverKeys();
        EXPECT_EQ(keys["running"], "n");
        EXPECT_EQ(keys["title"], "y") << "the title setting changed";
        EXPECT_FALSE(std::filesystem::exists(dir_.settingsFile()))
            << "a screensaver run wrote the desktop's settings file";
        otherWindow_.reset();
    }
}

// The picture stays 4:3 and whole when the given window changes its size,
// as the daemon's preview does.
TEST_F(SdlHostTest, AsAHackThePictureFollowsTheWindowsSize) {
    std::string target = otherProgramsWindow(400, 300);
    ASSERT_FALSE(target.empty()) << "no window of another program";
    start({"--window-id=" + target, "--seed=1"});
    struct Size {
        int width, height;
        int top, left;  // where the 4:3 picture starts
    };
    for (Size size : {Size{400, 300, 0, 0}, Size{800, 300, 0, 200}, Size{300, 600, 187, 0}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        x_->tool({"xdotool", "windowsize", "--sync", target, std::to_string(size.width),
                  std::to_string(size.height)});
        // Lit only inside the picture, and the tree shown, once it follows.
        std::optional<Screenshot> shot;
        auto picturePlaced = [&] {
            shot = screenshot(target);
            if (!shot || shot->width != size.width || shot->height != size.height) return false;
            const int pictureWidth = size.width - 2 * size.left;
            const int pictureHeight = size.height - 2 * size.top;
            int litLeft = size.width, litRight = -1, litTop = size.height, litBottom = -1;
            for (int y = 0; y < shot->height; ++y)
                for (int x = 0; x < shot->width; ++x)
                    if (shot->pixels[size_t(y) * size_t(shot->width) + size_t(x)] != 0) {
                        litLeft = std::min(litLeft, x), litRight = std::max(litRight, x);
                        litTop = std::min(litTop, y), litBottom = std::max(litBottom, y);
                    }
            return shows(*shot, kTrunk) && litLeft >= size.left &&
                   litRight < size.left + pictureWidth && litTop >= size.top &&
                   litBottom < size.top + pictureHeight &&
                   // lit well across the picture (snow), not in a corner of it
                   litRight - litLeft > pictureWidth / 2 && litBottom - litTop > pictureHeight / 2;
        };
        auto deadline = Clock::now() + 10s;
        bool placed = false;
        while (!(placed = picturePlaced()) && Clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(placed);
        ASSERT_TRUE(program_->running()) << "stderr: " << errors();
    }
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

// The pixels of the branches' green, one flag per pixel.
constexpr uint32_t kBranches = 0x00AA00;
std::vector<bool> branchPixels(const Screenshot& shot) {
    std::vector<bool> mask(shot.pixels.size());
    for (size_t i = 0; i < shot.pixels.size(); ++i) mask[i] = shot.pixels[i] == kBranches;
    return mask;
}
// How much two trees' branches differ: the pixels green in one picture
// only, against those green in either (0 the same tree, 1 nothing shared).
double branchesApart(const Screenshot& a, const Screenshot& b) {
    const std::vector<bool> first = branchPixels(a), second = branchPixels(b);
    size_t either = 0, one = 0;
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
        either += first[i] || second[i];
        one += first[i] != second[i];
    }
    return either == 0 ? 0 : double(one) / double(either);
}

// Two screensaver runs started together, as a screensaver starts one for
// each monitor, draw trees of their own; with one --seed they draw the
// same. The viewer stands still (-A0 -U0), so that only the seed tells the
// trees apart; the flakes and the bulbs are no branch green. (Two runs' own
// seeds give the same tree once in 65536 pairs.)
TEST_F(SdlHostTest, AsAHackTwoRunsStartedTogetherDrawTreesOfTheirOwn) {
    struct Case {
        std::vector<std::string> seed;
        bool apart;
    };
    for (const Case& c : {Case{{}, true}, Case{{"--seed=5"}, false}}) {
        SCOPED_TRACE(c.apart ? "a seed each" : "--seed=5");
        std::optional<e2e::OtherProgramsWindow> secondWindow;
        const std::string first = otherProgramsWindow(400, 300);
        const std::string second = otherProgramsWindow(400, 300, secondWindow);
        ASSERT_FALSE(first.empty() || second.empty()) << "no windows of another program";
        // Side by side, as on two monitors: a covered window is sent nothing.
        ASSERT_TRUE(x_->tool({"xdotool", "windowmove", "--sync", second, "500", "0"}));
        std::vector<std::string> args = {"-A0", "-U0", "-C0"};
        args.insert(args.end(), c.seed.begin(), c.seed.end());
        auto withWindow = [&](const std::string& window) {
            std::vector<std::string> all = args;
            all.push_back("--window-id=" + window);
            return all;
        };
        start(withWindow(first));
        std::vector<std::string> secondArgs = withWindow(second);
        secondArgs.insert(secondArgs.begin(), dir_.program().string());
        Process secondRun(secondArgs, programEnvironment(), dir_.path() / "out2.txt",
                          dir_.path() / "err2.txt");

        std::optional<Screenshot> shots[2];
        auto deadline = Clock::now() + 20s;
        auto treeIn = [&](const std::string& window, std::optional<Screenshot>& shot) {
            return (shot = screenshot(window)) && shows(*shot, kTrunk);
        };
        while (Clock::now() < deadline && program_->running() && secondRun.running() &&
               !(treeIn(first, shots[0]) && treeIn(second, shots[1])))
            std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(shots[0] && shows(*shots[0], kTrunk)) << "no tree; stderr: " << errors();
        ASSERT_TRUE(shots[1] && shows(*shots[1], kTrunk))
            << "no tree; stderr: " << readFile(dir_.path() / "err2.txt");
        const double apart = branchesApart(*shots[0], *shots[1]);
        if (c.apart)
            EXPECT_GT(apart, 0.5) << "the two runs drew one tree";
        else
            EXPECT_LT(apart, 0.2) << "one seed, yet two trees";

        program_->signal(SIGTERM);
        secondRun.signal(SIGTERM);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
        EXPECT_EQ(secondRun.wait(10s), 0);
        otherWindow_.reset();
    }
}

// The daemon destroys the window when it unblanks: the run ends in order,
// with no X error and the settings saved.
TEST_F(SdlHostTest, AsAHackTheRunEndsInOrderWhenTheWindowGoesAway) {
    std::string target = otherProgramsWindow(400, 300);
    ASSERT_FALSE(target.empty()) << "no window of another program";
    start({"--window-id=" + target, "-F17"});
    auto deadline = Clock::now() + 20s;
    std::optional<Screenshot> shot;
    while (Clock::now() < deadline && program_->running() &&
           !((shot = screenshot(target)) && shows(*shot, kTrunk)))
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(program_->running()) << "stderr: " << errors();
    otherWindow_->destroy();
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    EXPECT_EQ(errors(), "");
    std::map<std::string, std::string> keys = screensaverKeys();
    EXPECT_EQ(keys["running"], "n");
    EXPECT_EQ(keys["frame_rate"], "17") << "the run's settings were not saved";
}

// What XScreenSaver's dialog shows is what runs: it passes a setting only
// when it differs from the dialog's default, so a screensaver run takes
// every setting of the dialog's pane from its command line (--set, in both
// its forms, or a switch), the defaults where it names none, whatever its
// own file holds; and it leaves the desktop's settings file as it was.
TEST_F(SdlHostTest, AsAHackTheDialogsSettingsComeFromTheCommandLineAlone) {
    const std::string desktop = "; the desktop's own file, left as it is\r\nframe_rate=33\r\n";
    dir_.writeSettings(desktop);
    struct Case {
        std::vector<std::string> switches;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {{},
         {{"frame_rate", "20"}, {"auto_orbit", "y"}, {"updown_enabled", "y"}, {"auto_color", "y"}}},
        {{"-F45", "-A0", "-C0"},
         {{"frame_rate", "45"}, {"auto_orbit", "n"}, {"updown_enabled", "y"}, {"auto_color", "n"}}},
        {{},
         {{"frame_rate", "20"}, {"auto_orbit", "y"}, {"updown_enabled", "y"}, {"auto_color", "y"}}},
        // Without automatic light changes, which switch the bulbs' colours
        // and blinking by themselves.
        {{"--set=snow_speed", "300", "--set=mono_color=y", "--set=blinking=n", "--set=zoom=90",
          "-C0"},
         {{"snow_speed", "300"}, {"mono_color", "y"}, {"blinking", "n"}, {"zoom", "90"}}},
        {{"-C0"},
         {{"snow_speed", "120"},
          {"mono_color", "n"},
          {"blinking", "y"},
          {"zoom", "75"},
          {"max_flakes", "2000"},
          {"branches", "20"},
          {"pitch", "2000"},
          {"frame_delay", "8"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.switches));
        std::string target = otherProgramsWindow(400, 300);
        ASSERT_FALSE(target.empty()) << "no window of another program";
        std::vector<std::string> args{"--window-id=" + target};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        start(args);
        auto deadline = Clock::now() + 20s;
        std::optional<Screenshot> shot;
        while (Clock::now() < deadline && program_->running() &&
               !((shot = screenshot(target)) && shows(*shot, kTrunk)))
            std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(program_->running()) << "stderr: " << errors();
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
        std::map<std::string, std::string> keys = screensaverKeys();
        for (const auto& [key, value] : c.expected) EXPECT_EQ(keys[key], value) << key;
        EXPECT_EQ(dir_.settingsText(), desktop);
        otherWindow_.reset();
    }
}

TEST_F(SdlHostTest, AsAHackAWindowIdThatNamesNothingTakesTheFatalPath) {
    start({"--window-id=0x7fffff0"});
    EXPECT_EQ(program_->wait(20s), 1);
    EXPECT_EQ(errors(),
              "yulemere: cannot draw into the window given: no X window 0x7fffff0\n"
              "yulemere: Could not start BGI graphics mode.\n");
    EXPECT_EQ(screensaverKeys()["running"], "n");
}

// The processes running the program file given, by their executable.
std::vector<pid_t> processesOf(const std::filesystem::path& program) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", error);
        if (!error && exe == program) found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

// The arguments XScreenSaver gives the hack, from its description
// (<command arg="..."/>), as the daemon's program list takes them.
std::string hackArguments() {
    std::string description = readFile(std::filesystem::path(YULEMERE_BUILD_DIR) / "yulemere.xml");
    std::string arguments;
    const std::string tag = "<command arg=\"";
    for (size_t at = description.find(tag); at != std::string::npos;
         at = description.find(tag, at + 1)) {
        size_t start = at + tag.size();
        arguments.append(" ").append(
            description.substr(start, description.find('"', start) - start));
    }
    return arguments;
}

// XScreenSaver's daemon on a test's X server, with the program as its one
// display mode. The daemon refuses to run hacks as root and runs here as an
// ordinary user (uid 65534 when the test is root), who owns a home with its
// ~/.xscreensaver and a folder with the program, so that the settings file
// is kept beside it.
struct ScreenSaverDaemon {
    uid_t user = 0;
    std::filesystem::path saver, folder, program;
    std::optional<Process> process;

    std::string log() const { return readFile(saver / "daemon.err"); }
    std::map<std::string, std::string> settingsKeys() const {
        return test_support::ProgramDir::keysOf(readFile(folder / "yulmr-screensaver.INI"));
    }
};

// Started in dir, answering xscreensaver-command; the test is skipped when
// the daemon or its tools are not installed.
void startScreenSaverDaemon(const XServer& x, const std::filesystem::path& dir,
                            const std::filesystem::path& programFile, ScreenSaverDaemon& daemon) {
    for (const char* tool : {"xscreensaver", "xscreensaver-command", "setpriv"})
        if (!findTool(tool)) GTEST_SKIP() << tool << " is not installed";
    const bool root = geteuid() == 0;
    daemon.user = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();
    daemon.saver = dir / "saver";
    const std::filesystem::path home = daemon.saver / "home";
    daemon.folder = daemon.saver / "program";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(daemon.folder);
    daemon.program = daemon.folder / "yulemere";
    std::filesystem::copy_file(programFile, daemon.program);
    {
        std::ofstream prefs(home / ".xscreensaver");
        prefs << "mode:\tone\nselected:\t0\nlock:\tFalse\nfade:\tFalse\nunfade:\tFalse\n"
                 "splash:\tFalse\ndpmsEnabled:\tFalse\ngrabDesktopImages:\tFalse\n"
                 "timeout:\t1:00:00\nprograms:\t\\\n  \"Yulemere\"  "
              << daemon.program.string() << hackArguments() << " \\n\n";
    }
    for (const std::filesystem::path& path :
         {dir, daemon.saver, home, daemon.folder, daemon.program, home / ".xscreensaver"}) {
        ASSERT_EQ(chown(path.c_str(), daemon.user, group), 0)
            << path << ": " << std::strerror(errno);
        std::filesystem::permissions(
            path, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
            std::filesystem::perm_options::add);
    }

    std::vector<std::string> command;
    if (root) {
        command.push_back(*findTool("setpriv"));
        command.insert(command.end(), test_support::kAsUnprivilegedUser.begin(),
                       test_support::kAsUnprivilegedUser.end());
    }
    command.insert(command.end(), {*findTool("xscreensaver"), "-no-splash", "-verbose"});
    std::vector<std::string> env = environmentFor(x.display());
    std::erase_if(env, [](const std::string& entry) { return entry.starts_with("HOME="); });
    env.push_back(std::string("HOME=").append(home.string()));
    auto answers = [&] {
        return x.tool({*findTool("xscreensaver-command"), "-version"}).has_value();
    };
    // A daemon that quits before it answers (it may, on a loaded machine,
    // while the X server settles) is started again, twice at most.
    for (int attempt = 0; attempt < 3 && !answers(); ++attempt) {
        daemon.process.reset();
        daemon.process.emplace(command, env, daemon.saver / "daemon.out",
                               daemon.saver / "daemon.err");
        const auto deadline = Clock::now() + 20s;
        while (!answers() && Clock::now() < deadline && daemon.process->running())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(answers()) << "the daemon did not start: " << daemon.log()
                           << readFile(daemon.saver / "daemon.out");
}

// As XScreenSaver's hack, under the real daemon. Activated, the screen
// shows the tree; deactivated, the program is gone within two seconds with
// its settings file marked as not running.
TEST_F(SdlHostTest, UnderTheXScreenSaverDaemonItBlanksTheScreenUntilDeactivated) {
    ScreenSaverDaemon daemon;
    startScreenSaverDaemon(*x_, dir_.path(), dir_.program(), daemon);
    if (IsSkipped() || HasFatalFailure()) return;
    const uid_t user = daemon.user;
    const std::filesystem::path saver = daemon.saver, folder = daemon.folder,
                                program = daemon.program;
    auto command = [&](const std::string& what) {
        return x_->tool({*findTool("xscreensaver-command"), what}).has_value();
    };

    ASSERT_TRUE(command("-activate"));
    std::optional<Screenshot> shot;
    auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline && !((shot = screenshot("root")) && shows(*shot, kTrunk)))
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(shot && shows(*shot, kTrunk))
        << "no tree on the screen; daemon: " << readFile(saver / "daemon.err");
    std::vector<pid_t> hacks = processesOf(program);
    ASSERT_EQ(hacks.size(), 1u) << "the daemon runs the program once";
    struct stat owner {};
    const std::filesystem::path hackProc =
        std::filesystem::path("/proc") / std::to_string(hacks[0]);
    ASSERT_EQ(stat(hackProc.c_str(), &owner), 0);
    EXPECT_EQ(owner.st_uid, user) << "the program runs as the daemon's user";

    ASSERT_TRUE(command("-deactivate"));
    // The daemon's helper may take a few seconds of its own before it signals
    // the program: the program's time counts from the signal, which the helper
    // logs as it sends it.
    const std::string killing = "killing pid " + std::to_string(hacks[0]);
    const auto deactivated = Clock::now();
    std::optional<Clock::time_point> signalled;
    while (!processesOf(program).empty() && Clock::now() - deactivated < 15s) {
        if (!signalled && readFile(saver / "daemon.err").find(killing) != std::string::npos)
            signalled = Clock::now();
        std::this_thread::sleep_for(20ms);
    }
    const auto gone = Clock::now();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(gone - signalled.value_or(gone));
    EXPECT_TRUE(processesOf(program).empty());
    EXPECT_LT(took.count(), 2000) << "the program took that long to end after the signal";
    std::map<std::string, std::string> keys =
        test_support::ProgramDir::keysOf(readFile(folder / "yulmr-screensaver.INI"));
    EXPECT_EQ(keys["running"], "n");
    EXPECT_EQ(keys["title"], "y");
    EXPECT_EQ(readFile(saver / "daemon.err").find("X Error"), std::string::npos)
        << readFile(saver / "daemon.err");

    daemon.process->signal(SIGTERM);
    daemon.process->wait(10s);
}

// Window pixel (x, y) shows page pixel ((2x + 1) * width / (2 * window
// width), likewise down): the nearest one.
bool showsScaled(const Screenshot& shot, const test_support::RgbImage& page) {
    for (int y = 0; y < shot.height; ++y) {
        const int py = (2 * y + 1) * page.height / (2 * shot.height);
        for (int x = 0; x < shot.width; ++x)
            if (shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] !=
                page.pixel((2 * x + 1) * page.width / (2 * shot.width), py))
                return false;
    }
    return true;
}

// The window shows exactly what the headless host's snapshots show,
// stretched: several frames of falling snow, then the help screen open and
// closed again, with the same seed and date in both runs. The window's run
// goes on real time, so each screenshot (taken while the program is stopped)
// is matched against consecutive headless frames, and a key typed while it
// is stopped against headless runs that take the key at each of the next
// frames. Every way of showing: scaled by the program into memory it shares
// with the X server, into SDL's window surface where the server shares none
// (a display reached over TCP), and through a renderer's streaming texture
// (SDL's software renderer stands for a graphics processor here).
struct Presenting {
    std::string name;
    std::vector<std::string> environment;
    bool overTcp = false;
};
void PrintTo(const Presenting& presenting, std::ostream* out) {
    *out << presenting.name;
}

class SdlPictureTest : public SdlHostTest, public testing::WithParamInterface<Presenting> {
  protected:
    // A screen on which the window opens at 1280 x 960. SDL's software
    // renderer takes other sizes to slightly other pixels than a graphics
    // processor's nearest filtering would.
    void startServer() override {
        x_.emplace(std::vector<std::string>{"1920x1440x24"}, GetParam().overTcp);
    }
};

TEST_P(SdlPictureTest, WindowShowsTheHeadlessPictureScaled) {
    // -F60: the snow's density check first runs at frame 300, after the
    // last look; it goes by real time in the window's run.
    const std::vector<std::string> same = {"-T0", "-F60", "--seed=7", "--date=2025-12-24"};
    // The first frame in [from, to] whose headless snapshot the shot shows
    // when the keys come at their frames; 0 when none.
    auto headlessFrameOf = [&](const Screenshot& shot, const std::string& keys, int from, int to) {
        // A look that took no screenshot shows nothing (and is taken again).
        if (shot.pixels.empty()) return 0;
        test_support::ProgramDir dir;
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), same.begin(), same.end());
        if (!keys.empty()) args.push_back(keys);
        for (int frame = from; frame <= to; ++frame)
            args.push_back("--snapshot=" + std::to_string(frame) + ":" + std::to_string(frame) +
                           ".png");
        args.push_back("--frames=" + std::to_string(to + 1));
        test_support::RunResult run = dir.run(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        for (int frame = from; frame <= to; ++frame) {
            test_support::RgbImage page;
            std::string error;
            if (!test_support::readPng((dir.path() / (std::to_string(frame) + ".png")).string(),
                                       page, error))
                return 0;
            if (showsScaled(shot, page)) return frame;
        }
        return 0;
    };

    std::vector<std::string> args = {"--window"};
    args.insert(args.end(), same.begin(), same.end());
    std::vector<std::string> environment = GetParam().environment;
    if (GetParam().overTcp) environment.push_back("DISPLAY=" + x_->tcpDisplay());
    start(args, environment);
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    // A screenshot of the window with the program stopped: it sends nothing
    // more, and what it sent is drawn meanwhile. The program stays stopped.
    auto stoppedLook = [&]() {
        std::this_thread::sleep_for(500ms);
        program_->signal(SIGSTOP);
        std::this_thread::sleep_for(300ms);
        // A screenshot that could not be taken (a loaded machine) leaves
        // the look to be taken again.
        std::optional<Screenshot> shot = screenshot(window);
        if (shot) {
            EXPECT_TRUE(shot->width == 1280 && shot->height == 960);
        }
        return shot ? *shot : Screenshot{};
    };

    // A look may catch the window between the rectangles of one present:
    // a second look, a moment later, then settles it.
    auto settledLook = [&](auto frameOf) {
        int found = 0;
        for (int attempt = 0; attempt < 2 && found == 0; ++attempt) {
            if (attempt > 0) program_->signal(SIGCONT);
            found = frameOf(stoppedLook());
        }
        return found;
    };
    int frame = 0;
    for (int look = 0; look < 3; ++look) {
        SCOPED_TRACE("falling snow, look " + std::to_string(look));
        const int found = settledLook(
            [&](const Screenshot& shot) { return headlessFrameOf(shot, "", frame, 299); });
        ASSERT_GT(found, 0) << "the window shows none of the headless frames from " << frame;
        frame = found;
        if (look < 2) program_->signal(SIGCONT);
    }

    // Wholly covered by another window for a while, the window is sent
    // nothing; uncovered, it shows the whole picture of its frame again.
    {
        SCOPED_TRACE("covered and uncovered");
        program_->signal(SIGCONT);
        // Briefly: every look takes frames of the 300 that the headless runs
        // give before the snow's density check.
        ASSERT_FALSE(otherProgramsWindow(1920, 1440).empty());
        std::this_thread::sleep_for(300ms);
        otherWindow_.reset();
        const int found = settledLook(
            [&](const Screenshot& shot) { return headlessFrameOf(shot, "", frame, 299); });
        ASSERT_GT(found, frame) << "the uncovered window shows none of the headless frames";
        frame = found;
    }

    // Each key typed while stopped; the run with the key at frame k that
    // shows the next look.
    std::string keys;
    for (const char* key : {"F1", "ESC"}) {
        SCOPED_TRACE(key);
        pressKey(window, key == std::string("ESC") ? "Escape" : key);
        program_->signal(SIGCONT);
        const int found = settledLook([&](const Screenshot& shot) {
            for (int at = frame; at <= frame + 8; ++at) {
                std::string withKey =
                    (keys.empty() ? "--keys=" : keys + ",") + std::to_string(at) + ":" + key;
                if (int shown = headlessFrameOf(shot, withKey, at + 1, 299)) {
                    keys = withKey;
                    return shown;
                }
            }
            return 0;
        });
        ASSERT_GT(found, 0) << "no headless run with " << key << " shows the window's picture";
        frame = found;
    }
    program_->signal(SIGCONT);
    pressKey(window, "Escape");
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

INSTANTIATE_TEST_SUITE_P(
    Presenting, SdlPictureTest,
    testing::Values(Presenting{"SharedMemory", {}}, Presenting{"WindowSurfaceOverTcp", {}, true},
                    Presenting{"Renderer",
                               {"SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=1"}}),
    [](const testing::TestParamInfo<Presenting>& param) { return param.param.name; });

// The window's pace as seen from outside the program (XDamage), on Xvfb
// screens whose mode refreshes at a given rate. Counted over seconds, with
// no other test beside it; a busy machine may still make the program miss
// a refresh now and then, so two counts more are taken before a pace
// counts as wrong.
class SdlPacedDisplay : public SdlHostTest {
  protected:
    virtual int displayHz() const { return 60; }

    // A bare Xvfb reports no refresh rate: a mode at displayHz(), held by a
    // process of its own while the test runs.
    void serverStarted() override {
        std::filesystem::remove(dir_.path() / "rate.out");  // not the last server's "ready"
        refreshRate_.emplace(std::vector<std::string>{YULEMERE_X_REFRESH_RATE, x_->display(),
                                                      std::to_string(displayHz())},
                             environmentFor(x_->display()), dir_.path() / "rate.out",
                             dir_.path() / "rate.err");
        auto deadline = Clock::now() + 20s;
        while (readFile(dir_.path() / "rate.out") != "ready\n" && refreshRate_->running() &&
               Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(readFile(dir_.path() / "rate.out"), "ready\n")
            << readFile(dir_.path() / "rate.err");
    }

    struct Changes {
        double perSecond = 0;
        double longestGap = 0;  // ms
        size_t count = 0;
        size_t longGaps = 0;  // over 1.6 times the mean
    };
    // How often the window changes over the next seconds.
    std::optional<Changes> countChanges(const std::string& window,
                                        std::chrono::milliseconds length) {
        std::optional<std::vector<unsigned long>> times =
            e2e::windowChangeTimes(x_->display(), window, length);
        if (!times) return std::nullopt;
        Changes changes;
        changes.count = times->size();
        if (times->size() < 2) return changes;
        const double span = double(times->back() - times->front());
        changes.perSecond = double(times->size() - 1) * 1000 / span;
        const double mean = span / double(times->size() - 1);
        for (size_t i = 1; i < times->size(); ++i) {
            const double gap = double((*times)[i] - (*times)[i - 1]);
            changes.longGaps += gap > 1.6 * mean;
            changes.longestGap = std::max(changes.longestGap, gap);
        }
        std::printf("%.2f changes a second, the longest gap %.0f ms\n", changes.perSecond,
                    changes.longestGap);
        return changes;
    }

    // Up to three counts, until check (which says what is wrong, or "")
    // passes: what the last one found wrong.
    template <typename Check>
    std::string countUntil(const std::string& window, std::chrono::milliseconds length,
                           Check check) {
        std::string failure = "no count";
        for (int count = 0; count < 3 && !failure.empty(); ++count) {
            std::optional<Changes> changes = countChanges(window, length);
            if (!changes) return "no XDamage on the X server";
            failure = check(*changes);
        }
        return failure;
    }

    std::optional<Process> refreshRate_;
};

struct Pace {
    std::string name;
    int displayHz;
    std::vector<std::string> arguments;
    double hz;  // the window's changes a second
    std::vector<std::string> environment = {};
};
void PrintTo(const Pace& pace, std::ostream* out) {
    *out << pace.name;
}

class SdlPaceTest : public SdlPacedDisplay, public testing::WithParamInterface<Pace> {
  protected:
    int displayHz() const override { return GetParam().displayHz; }
};

// At the default delay a frame at every refresh, or at every second one on
// a display twice as fast: near the VGA's 70 a second on every display, and
// shown evenly.
TEST_P(SdlPaceTest, TheWindowChangesEvenlyAtItsPace) {
    const Pace& pace = GetParam();
    std::vector<std::string> args = {"--window", "-T0"};
    args.insert(args.end(), pace.arguments.begin(), pace.arguments.end());
    start(args, pace.environment);
    const std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    std::this_thread::sleep_for(2s);  // settled: the window up, the program running

    const std::string failure = countUntil(window, 6s, [&](const Changes& changes) {
        // A frame missed under load now and then is allowed; one in seven
        // shown twice or missed is not.
        std::ostringstream why;
        if (changes.count < 100 || std::abs(changes.perSecond - pace.hz) > 0.03 * pace.hz ||
            changes.longGaps > changes.count / 25)
            why << changes.perSecond << " changes a second, " << changes.longGaps
                << " gaps over 1.6 times the mean in " << changes.count << " changes";
        return why.str();
    });
    EXPECT_EQ(failure, "") << "expected " << pace.hz << " a second";
    pressKey(window, "Escape");
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

// Through a renderer's streaming texture too (SDL's software renderer
// stands for a graphics processor here).
INSTANTIATE_TEST_SUITE_P(
    Pace, SdlPaceTest,
    testing::Values(Pace{"At60Hz", 60, {}, 60}, Pace{"At75Hz", 75, {}, 75},
                    Pace{"At120Hz", 120, {}, 60}, Pace{"At144Hz", 144, {}, 72},
                    Pace{"AskedFor30", 60, {"--retrace=30"}, 30},
                    Pace{"Renderer",
                         60,
                         {},
                         60,
                         {"SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=1"}}),
    [](const testing::TestParamInfo<Pace>& param) { return param.param.name; });

// F6 from the default delay to the most: on a 60 Hz display every step of
// two milliseconds makes fewer frames, each as many as the delay gives.
TEST_F(SdlPacedDisplay, EveryDelayStepChangesThePace) {
    start({"--window", "-T0", "-C0"});
    const std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    std::this_thread::sleep_for(2s);
    double before = 0;
    for (int delay = 8; delay <= 20; delay += 2) {
        SCOPED_TRACE(delay);
        if (delay > 8) {
            // Apart: the program takes one key a frame and drops the rest.
            pressKey(window, "F6");
            std::this_thread::sleep_for(300ms);
            pressKey(window, "F6");
            std::this_thread::sleep_for(500ms);
        }
        // 60 a second at 8 ms; each millisecond more a step as on the VGA.
        const double expected = 60 * (6.29 + 8) / (6.29 + delay);
        double found = 0;
        const std::string failure = countUntil(window, 3s, [&](const Changes& changes) {
            found = changes.perSecond;
            std::ostringstream why;
            if (std::abs(changes.perSecond - expected) > 0.04 * expected)
                why << changes.perSecond << " changes a second";
            return why.str();
        });
        EXPECT_EQ(failure, "") << "expected " << expected << " a second";
        if (delay > 8) {
            EXPECT_LT(found, 0.95 * before);
        }
        before = found;
    }
    pressKey(window, "Escape");
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

// Where nothing of the picture can be seen, the program sleeps: its main
// thread wakes at most ten times a second (its frames at most five); seen
// again, the full pace is back within a second.
struct Hiding {
    std::string name;
    bool inOtherProgramsWindow;  // a screen saver's window, --window-id
    bool byCovering;             // a window over it all; else unmapped
};
void PrintTo(const Hiding& hiding, std::ostream* out) {
    *out << hiding.name;
}

class SdlHiddenPaceTest : public SdlPacedDisplay, public testing::WithParamInterface<Hiding> {
  protected:
    // The main thread's sleeps and preemptions so far.
    long wakeUps() {
        const std::string pid = std::to_string(program_->pid());
        std::istringstream status(readFile("/proc/" + pid + "/task/" + pid + "/status"));
        long total = 0;
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::stol(line.substr(line.find(':') + 1));
        return total;
    }
};

TEST_P(SdlHiddenPaceTest, UnseenItSleepsAndSeenAgainItKeepsThePace) {
    const Hiding& hiding = GetParam();
    std::string window;
    if (hiding.inOtherProgramsWindow) {
        window = otherProgramsWindow(800, 600);
        ASSERT_FALSE(window.empty()) << "no window of another program";
        start({"--window-id=" + window, "-T0"});
    } else {
        start({"--window", "-T0"});
        window = findWindow();
    }
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    std::this_thread::sleep_for(2s);
    ASSERT_GT(countChanges(window, 1s).value_or(Changes{}).count, 30u) << "nothing shown";

    std::optional<e2e::OtherProgramsWindow> cover;
    if (hiding.byCovering)
        ASSERT_FALSE(otherProgramsWindow(1280, 1024, cover).empty()) << "no window to cover it";
    else
        ASSERT_TRUE(x_->tool({"xdotool", "windowunmap", "--sync", window}));
    std::this_thread::sleep_for(1s);
    const long hiddenFrom = wakeUps();
    std::this_thread::sleep_for(4s);
    const double perSecond = double(wakeUps() - hiddenFrom) / 4;
    std::printf("unseen: %.2f wake-ups a second\n", perSecond);
    EXPECT_LE(perSecond, 10) << "wake-ups a second while unseen";
    EXPECT_TRUE(program_->running()) << errors();

    if (hiding.byCovering)
        cover->destroy();
    else
        ASSERT_TRUE(x_->tool({"xdotool", "windowmap", "--sync", window}));
    std::optional<Changes> first = countChanges(window, 1s);
    ASSERT_TRUE(first) << "no XDamage on the X server";
    EXPECT_GT(first->count, 20u) << "a second after being seen";
    const std::string failure = countUntil(window, 3s, [](const Changes& changes) {
        return changes.perSecond >= 57 ? "" : std::to_string(changes.perSecond) + " a second";
    });
    EXPECT_EQ(failure, "");
    if (hiding.inOtherProgramsWindow) {
        program_->signal(SIGTERM);
    } else {
        pressKey(window, "Escape");
    }
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

INSTANTIATE_TEST_SUITE_P(Pace, SdlHiddenPaceTest,
                         testing::Values(Hiding{"Unmapped", false, false},
                                         Hiding{"Covered", false, true},
                                         Hiding{"ScreenSaversWindowTakenAway", true, false}),
                         [](const testing::TestParamInfo<Hiding>& param) {
                             return param.param.name;
                         });

// What each monitor shows of a screenshot of both.
std::optional<std::pair<Screenshot, Screenshot>> monitorHalves(const Screenshot& shot) {
    if (shot.width != 2560 || shot.height != 1024) return std::nullopt;
    auto half = [&](int left) {
        Screenshot part{1280, 1024, {}};
        for (int y = 0; y < 1024; ++y) {
            auto line = shot.pixels.begin() + ptrdiff_t(y) * 2560 + left;
            part.pixels.insert(part.pixels.end(), line, line + 1280);
        }
        return part;
    };
    return std::pair{half(0), half(1280)};
}

// A desktop of two monitors side by side on one X screen, as Xinerama
// joins them (an Xephyr shown in an Xvfb): SDL lists the first alone.
class SdlTwoMonitorsTest : public SdlHostTest {
  protected:
    void SetUp() override {
        if (!findTool("Xephyr")) GTEST_SKIP() << "Xephyr is not installed";
        SdlHostTest::SetUp();
    }
    void startServer() override { x_.emplace(XServer::Heads{{"1280x1024", "1280x1024"}}); }

    // The program's windows: "WIDTHxHEIGHT+X+Y" of each, and its id.
    std::map<std::string, std::string> programWindows() {
        std::map<std::string, std::string> windows;
        std::optional<std::string> text = x_->tool({"xwininfo", "-root", "-children"});
        std::istringstream lines(text.value_or(""));
        for (std::string line; std::getline(lines, line);) {
            if (line.find("\"Yulemere\":") == std::string::npos) continue;
            std::istringstream words(line.substr(line.rfind(')') + 1));
            std::string geometry;
            words >> geometry;
            windows[geometry] = line.substr(5, line.find(' ', 5) - 5);
        }
        return windows;
    }
    // Until the windows stand at those places (10 s at most): where they stand.
    std::vector<std::string> windowsAt(const std::vector<std::string>& wanted) {
        std::vector<std::string> now;
        auto deadline = Clock::now() + 10s;
        do {
            now.clear();
            for (const auto& [geometry, id] : programWindows()) now.push_back(geometry);
            if (now == wanted) break;
            std::this_thread::sleep_for(100ms);
        } while (Clock::now() < deadline && program_->running());
        return now;
    }

    // The screen's two halves, one per monitor, with the program stopped:
    // what it sent is drawn meanwhile. It goes on afterwards.
    std::optional<std::pair<Screenshot, Screenshot>> monitorsLook() {
        program_->signal(SIGSTOP);
        std::this_thread::sleep_for(300ms);
        std::optional<Screenshot> shot = screenshot("root");
        program_->signal(SIGCONT);
        return shot ? monitorHalves(*shot) : std::nullopt;
    }
};

const std::vector<std::string> kBothMonitors = {"1280x1024+0+0", "1280x1024+1280+0"};

// Full screen the picture stands on each monitor as on one: the same
// pixels, letterboxed alike. Alt+Enter leaves full screen on both and comes
// back to both; a key typed on the second monitor ends the run.
TEST_F(SdlTwoMonitorsTest, FullScreenShowsThePictureOnEveryMonitor) {
    start({"-T0", "--seed=3"});
    const std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    ASSERT_EQ(windowsAt(kBothMonitors), kBothMonitors);
    auto deadline = Clock::now() + 20s;
    std::optional<Screenshot> shot;
    while (Clock::now() < deadline && program_->running() &&
           !((shot = screenshot(window)) && shows(*shot, kTrunk)))
        std::this_thread::sleep_for(100ms);

    // A look may come between the two windows' presents of one frame: a
    // second look, a moment later, then settles it.
    std::optional<std::pair<Screenshot, Screenshot>> look;
    for (int attempt = 0; attempt < 3; ++attempt) {
        look = monitorsLook();
        if (look && look->first.pixels == look->second.pixels) break;
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(look) << "no screenshot";
    const auto& [left, right] = *look;
    EXPECT_TRUE(shows(left, kTrunk)) << "no tree on the first monitor";
    EXPECT_TRUE(shows(right, kTrunk)) << "no tree on the second monitor";
    EXPECT_TRUE(left.pixels == right.pixels) << "the monitors show two pictures";
    // 4:3 in 5:4: black bands of 32 lines above and below, on each.
    for (const Screenshot* monitor : {&left, &right})
        for (int y : {0, 31, 992, 1023})
            EXPECT_TRUE(std::all_of(monitor->pixels.begin() + ptrdiff_t(y) * 1280,
                                    monitor->pixels.begin() + ptrdiff_t(y + 1) * 1280,
                                    [](uint32_t pixel) { return pixel == 0; }))
                << "line " << y;

    pressKey(window, "alt+Return");
    EXPECT_EQ(windowsAt({"852x639+214+192"}), std::vector<std::string>{"852x639+214+192"});
    pressKey(window, "alt+Return");
    EXPECT_EQ(windowsAt(kBothMonitors), kBothMonitors);
    EXPECT_TRUE(program_->running()) << "Alt+Enter must not reach the program";

    pressKey(programWindows()["1280x1024+1280+0"], "Escape");
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    EXPECT_EQ(errors(), "");
}

// As a screen blanker (-M): the mouse moving on the second monitor ends the
// run as on the first.
TEST_F(SdlTwoMonitorsTest, MouseMotionOnTheSecondMonitorReachesTheActivityWatch) {
    start({"-T0", "-M"});
    ASSERT_FALSE(findWindow().empty()) << "no window; stderr: " << errors();
    ASSERT_EQ(windowsAt(kBothMonitors), kBothMonitors);
    const std::string second = programWindows()["1280x1024+1280+0"];
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(program_->running()) << "the run ended before the mouse moved";
    auto deadline = Clock::now() + 20s;
    for (int step = 0; program_->running() && Clock::now() < deadline; ++step) {
        x_->tool({"xdotool", "mousemove", "--window", second, step % 2 ? "200" : "600", "300"});
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
}

// --display=N keeps that monitor alone, each of those Xinerama names, full
// screen and in a window; one that is not there gives the first.
TEST_F(SdlTwoMonitorsTest, TheDisplayOptionKeepsOneMonitor) {
    struct Case {
        std::vector<std::string> args;
        const char* window;
        const char* error;
    };
    const Case cases[] = {
        {{"--display=0"}, "1280x1024+0+0", ""},
        {{"--display=1"}, "1280x1024+1280+0", ""},
        {{"--display=1", "--window"}, "852x639+1494+192", ""},
        {{"--display=2"}, "1280x1024+0+0", "yulemere: no display 2, the first one instead\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = {"-T0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        start(args);
        ASSERT_FALSE(findWindow().empty()) << "no window; stderr: " << errors();
        EXPECT_EQ(windowsAt({c.window}), std::vector<std::string>{c.window});
        // Long enough for another window to come up, were one to.
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(programWindows().size(), 1u);
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
        EXPECT_EQ(errors(), c.error);
    }
}

// XScreenSaver runs the program once for each monitor, each in a window
// of the daemon's, all at once: each monitor shows a tree of its own, and
// deactivated, both runs end in order.
TEST_F(SdlTwoMonitorsTest, UnderTheXScreenSaverDaemonEachMonitorShowsATreeOfItsOwn) {
    ScreenSaverDaemon daemon;
    startScreenSaverDaemon(*x_, dir_.path(), dir_.program(), daemon);
    if (IsSkipped() || HasFatalFailure()) return;
    auto command = [&](const std::string& what) {
        return x_->tool({*findTool("xscreensaver-command"), what}).has_value();
    };
    ASSERT_TRUE(command("-activate"));
    std::optional<std::pair<Screenshot, Screenshot>> monitors;
    auto treeOnBoth = [&] {
        std::optional<Screenshot> shot = screenshot("root");
        return shot && (monitors = monitorHalves(*shot)) && shows(monitors->first, kTrunk) &&
               shows(monitors->second, kTrunk);
    };
    auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline && !treeOnBoth()) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(monitors && shows(monitors->first, kTrunk) && shows(monitors->second, kTrunk))
        << "no tree on each monitor; daemon: " << daemon.log();
    EXPECT_EQ(processesOf(daemon.program).size(), 2u) << "one run for each monitor";
    // The viewer rests through the first frames: only the seed tells the
    // trees apart.
    EXPECT_GT(branchesApart(monitors->first, monitors->second), 0.5) << "the runs drew one tree";

    ASSERT_TRUE(command("-deactivate"));
    deadline = Clock::now() + 15s;
    while (!processesOf(daemon.program).empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(processesOf(daemon.program).empty());
    EXPECT_EQ(daemon.settingsKeys()["running"], "n");
    EXPECT_EQ(daemon.log().find("X Error"), std::string::npos) << daemon.log();
    daemon.process->signal(SIGTERM);
    daemon.process->wait(10s);
}

// No X server to be had: the graphics mode cannot be opened and the run
// takes its fatal path, after one line that says why and what to do. Needs
// no Xvfb.
// --fps: the rate in a small box at the picture's top-left corner, drawn by
// the host over the picture in each way of showing it, and never into the
// program's pages: the headless host's snapshots of the same scene hold none
// of its colours.
TEST_P(SdlPictureTest, TheFrameRateStandsInThePicturesCorner) {
    const std::vector<std::string> scene = {"-T0", "--seed=7", "--date=2025-12-24"};
    std::vector<std::string> args = {"--window", "--fps"};
    args.insert(args.end(), scene.begin(), scene.end());
    std::vector<std::string> environment = GetParam().environment;
    if (GetParam().overTcp) environment.push_back("DISPLAY=" + x_->tcpDisplay());
    start(args, environment);
    std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "no window; stderr: " << errors();
    ASSERT_EQ(geometry(window), "1280x960");

    FpsPixels box;
    std::optional<Screenshot> shot = screenshotWithFpsBox(window, box);
    ASSERT_TRUE(shot);
    EXPECT_GT(box.text, 20u) << "no frame rate in the window";
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_LT(box.right, 1280 / 4) << "a small box, in the corner";
    EXPECT_LT(box.bottom, 960 / 10);
    EXPECT_TRUE(shows(*shot, kTrunk)) << "the picture around it";
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    EXPECT_EQ(errors(), "");

    test_support::ProgramDir headless;
    std::vector<std::string> headlessArgs = {"--headless", "--snapshot=60:shot.png", "--frames=61"};
    headlessArgs.insert(headlessArgs.end(), scene.begin(), scene.end());
    ASSERT_EQ(headless.run(headlessArgs).exitStatus, 0);
    test_support::RgbImage page;
    std::string error;
    ASSERT_TRUE(test_support::readPng((headless.path() / "shot.png").string(), page, error))
        << error;
    std::vector<uint32_t> pagePixels;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) pagePixels.push_back(page.pixel(x, y));
    EXPECT_EQ(fpsPixels(pagePixels, page.width).right, -1) << "the box is in the program's page";
}

// Full screen and as a screen-saver hack, the box stands at the corner of
// the letterboxed picture, 32 lines down on a 1280 x 1024 screen.
TEST_F(SdlHostTest, TheFrameRateShowsFullScreenAndAsAHack) {
    for (const char* mode : {"full screen", "--root"}) {
        SCOPED_TRACE(mode);
        const bool hack = std::string(mode) == "--root";
        std::vector<std::string> args = {"--fps", "-T0", "--seed=7"};
        if (hack) args.push_back("--root");
        start(args);
        const std::string target = hack ? "root" : findWindow();
        ASSERT_FALSE(target.empty()) << "no window; stderr: " << errors();
        FpsPixels box;
        std::optional<Screenshot> shot = screenshotWithFpsBox(target, box);
        ASSERT_TRUE(shot);
        EXPECT_GT(box.text, 20u) << "no frame rate on the screen";
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 32);
        EXPECT_LT(box.right, 1280 / 4);
        EXPECT_LT(box.bottom, 32 + 960 / 10);
        program_->signal(SIGTERM);
        EXPECT_EQ(program_->wait(10s), 0) << "stderr: " << errors();
    }
}

TEST(SdlHostWithoutDisplay, GraphicsFailsToStart) {
    // A display number nothing listens on (far above those servers pick).
    int unused = 7000;
    auto socketOf = [](int display) {
        std::string name = "/tmp/.X11-unix/X";
        return name.append(std::to_string(display));
    };
    while (std::filesystem::exists(socketOf(unused))) ++unused;
    std::string deadDisplay = ":";
    deadDisplay.append(std::to_string(unused));
    for (const std::string& display : {std::string(), deadDisplay}) {
        SCOPED_TRACE("DISPLAY=" + display);
        test_support::ProgramDir dir;
        Process program({dir.program().string(), "--window"}, environmentFor(display),
                        dir.path() / "out.txt", dir.path() / "err.txt");
        EXPECT_EQ(program.wait(30s), 1);
        const std::string err = readFile(dir.path() / "err.txt");
        const size_t lineEnd = err.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << err;
        EXPECT_EQ(err.substr(lineEnd + 1), "yulemere: Could not start BGI graphics mode.\n");
        const std::string why = err.substr(0, lineEnd);
        if (!display.empty()) {
            EXPECT_NE(why.find("cannot open the display (DISPLAY=" + display + ": "),
                      std::string::npos)
                << why;
        }
        EXPECT_NE(why.find("DISPLAY or WAYLAND_DISPLAY"), std::string::npos) << why;
        EXPECT_NE(why.find("--headless to run without one"), std::string::npos) << why;
    }
}

}  // namespace
