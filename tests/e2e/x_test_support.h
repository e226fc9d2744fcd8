// What the window host's tests ask of the X server: an Xvfb of their own,
// the X tools run against it, processes in the background, screenshots read
// back, a plain black window held by another process (as a screen saver's
// daemon makes one for its hack) and the server's own screen saver.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A tool's full path from $PATH, if it is there.
std::optional<std::string> findTool(const std::string& name);

// The test's environment with DISPLAY set (or removed when empty) and no
// Wayland compositor, so that the window goes to the X server under test.
std::vector<std::string> environmentFor(const std::string& display);

// A process started in the background, killed if still running at the end.
class Process {
  public:
    Process(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::filesystem::path& outFile, const std::filesystem::path& errFile,
            int extraFd = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit status once the process ended by itself within the time; -1
    // when it was killed by a signal or did not end.
    int wait(std::chrono::milliseconds limit);
    void signal(int number);

  private:
    void poll();

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server of our own on a display number it picks itself.
class XServer {
  public:
    // One screen of 1280 x 1024 unless told otherwise ("WIDTHxHEIGHTxDEPTH"
    // each). Over TCP too when asked, on the loopback address.
    explicit XServer(const std::vector<std::string>& screens = {"1280x1024x24"},
                     bool overTcp = false);
    // Monitors side by side on one screen, as a desktop of several monitors
    // has them: "WIDTHxHEIGHT" each, joined by Xinerama. An Xephyr shown in
    // an Xvfb of its own; RandR there names the first head alone.
    struct Heads {
        std::vector<std::string> sizes;
    };
    explicit XServer(Heads heads);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    // Ends this server and starts another like it, with the same screens, on
    // a new number: for when a parallel test's server took its socket away.
    // False when none would start.
    bool restart();
    // The display's name for a client that reaches it over TCP.
    std::string tcpDisplay() const { return "127.0.0.1" + display_; }

    // Runs an X tool (xdotool, import) against this server; its output, or
    // nothing when it failed.
    std::optional<std::string> tool(std::vector<std::string> args) const;

  private:
    // The display name once the server on that number takes connections, or
    // "" when it ended first (the number was in use).
    std::string start(int number);
    // The server of args (its display number given) in the slot, shown on
    // the display named (none: it needs none); the same answer.
    std::string launch(std::optional<Process>& slot, std::vector<std::string> args, int number,
                       const std::string& shownOn);
    // A new server on a random number, tried on until one is free.
    void startOnAFreeNumber();
    void stop();

    std::vector<std::string> screens_;
    bool overTcp_;
    std::vector<std::string> heads_;  // with Heads
    std::filesystem::path dir_;
    std::optional<Process> outer_;  // the Xvfb that shows the heads' Xephyr
    std::optional<Process> server_;
    std::string display_;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
};

// Binary PPM (P6, maxval 255) as import writes it.
std::optional<Screenshot> parsePpm(const std::string& data);

// As "xset s SECONDS 0" does, and the idle time counted from now. False
// when the server cannot be reached.
bool setScreenSaverTimeout(const std::string& display, int seconds);
// Whether the server's screen saver is on now (blanking or showing its
// pattern), as the MIT-SCREEN-SAVER extension reports it.
std::optional<bool> screenSaverOn(const std::string& display);

// When the window's contents changed over the given time, from outside the
// program that draws them (XDamage): the X server's times in milliseconds,
// one for each change that finds the window's damage cleared. Each is
// cleared at once, so that one present is one change. Empty when the
// server cannot be reached or has no XDamage.
std::optional<std::vector<unsigned long>> windowChangeTimes(const std::string& display,
                                                            const std::string& window,
                                                            std::chrono::milliseconds length);

class OtherProgramsWindow {
  public:
    // A mapped, black, childless window of width x height on display, made
    // by a process of its own. id() is empty when it could not be made.
    OtherProgramsWindow(const std::string& display, int width, int height);
    // Ends that process, which takes its window with it.
    ~OtherProgramsWindow();
    OtherProgramsWindow(const OtherProgramsWindow&) = delete;
    OtherProgramsWindow& operator=(const OtherProgramsWindow&) = delete;

    // The window's id in decimal.
    const std::string& id() const { return id_; }
    // Ends the process now and waits for it: the window is gone.
    void destroy();

  private:
    pid_t pid_ = -1;
    std::string id_;
};

}  // namespace e2e
