// A stopwatch on the BIOS clock's tick counter: it measures in whole ticks
// of about 55 ms (18.2 ticks a second), which is all the program needs to
// pace the title's fades and to judge how fast the frames come.
#pragma once

#include <cstdint>

namespace device {

class Stopwatch {
  public:
    static constexpr double kTicksPerSecond = 18.2;
    // The counter goes back to 0 at midnight after this many ticks.
    static constexpr int32_t kTicksPerDay = 0x1800B0;

    // Both counts back to 0.
    void clear();
    // Reads the tick counter into the start count.
    void start();
    // Reads the tick counter into the stop count.
    void stop();
    // The ticks from start to stop, in seconds.
    double seconds() const;

    int32_t startTicks() const { return start_; }
    int32_t stopTicks() const { return stop_; }

  private:
    int32_t start_ = 0;
    int32_t stop_ = 0;
};

}  // namespace device
