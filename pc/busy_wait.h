// A program that waits by polling in a tight loop (kbhit until a key comes,
// the clock until a tick passes) gets the same answers a millisecond later.
// A host that keeps real time counts the polls and, when they make a busy
// wait, sleeps until the millisecond is over instead of spinning the core.
// Times are a host's monotonic nanoseconds.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class BusyWaitThrottle {
  public:
    using Nanos = int64_t;
    static constexpr Nanos kMillisecond = 1'000'000;
    // This many polls within one millisecond make a busy wait.
    static constexpr int kBusyPolls = 200;

    // A poll at now: the time to sleep until when the polls since the
    // millisecond began make a busy wait, else none.
    std::optional<Nanos> poll(Nanos now);
    // The host slept until now: a new millisecond begins.
    void slept(Nanos now);
    // The program did something other than wait (a page flip, a delay):
    // the polls before it make no busy wait.
    void reset() { polls_ = 0; }

  private:
    Nanos since_ = 0;
    int polls_ = 0;
};

}  // namespace pc
