// The seed of a run's random numbers. The program seeds them from the
// clock's seconds, so two runs started in the same second draw the same
// tree and snow, flake for flake. A desktop run keeps that. A screensaver
// run does not: the screensaver starts one run per monitor, all at once,
// and each is to show a tree of its own.
#pragma once

#include <cstdint>
#include <optional>

namespace launch {

// What a screensaver run's seed is made from.
struct SeedSources {
    uint64_t seconds = 0;      // the clock's seconds since 1970
    uint64_t processId = 0;    // never the same for two runs alive at once
    uint64_t nanoseconds = 0;  // a finer clock: a process id used again later
};

// The screensaver run's rule: the three mixed (SplitMix64's finalizer on
// each in turn), so that a change in any of them changes every bit of the
// result, the low 16 bits that the program's generator takes among them.
uint32_t screensaverSeed(const SeedSources& sources);

// The sources as they are now: the wall clock, this process, the monotonic
// clock.
SeedSources seedSourcesNow();

// The run's seed in place of the clock's seconds: --seed when given, else a
// screensaver run's own, else none (the program's own seeding).
std::optional<uint32_t> runSeed(std::optional<uint32_t> given, bool screensaverRun);

}  // namespace launch
