// What the window host's tests ask of the X server beyond the X tools: a
// plain black window held by another process, as a screen saver's daemon
// makes one for its hack, and the server's own screen saver.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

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
