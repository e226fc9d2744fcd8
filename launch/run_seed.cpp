/*
 * Chooses a run's seed: the given one, else for a screensaver run one mixed from time and process
 * id, else none.
 */
#include "launch/run_seed.h"

#include <chrono>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace launch {

namespace {

// Unsigned arithmetic wraps, and each step can be undone, so two different inputs never give the
// same result.
uint64_t mix(uint64_t value) {
    value += 0x9E3779B97F4A7C15u;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
    return value ^ (value >> 31);
}

uint64_t currentProcessId() {
#ifdef _WIN32
    return uint64_t(_getpid());
#else
    return uint64_t(getpid());
#endif
}

}  // namespace

uint32_t screensaverSeed(const SeedSources& sources) {
    uint64_t state = mix(sources.seconds);
    state = mix(state ^ sources.processId);
    state = mix(state ^ sources.nanoseconds);
    // Folds the upper half into the lower, so that all 64 bits count in the 32 kept.
    return uint32_t(state ^ (state >> 32));
}

SeedSources seedSourcesNow() {
    using namespace std::chrono;
    const auto wall = system_clock::now().time_since_epoch();
    const auto fine = steady_clock::now().time_since_epoch();
    return {uint64_t(duration_cast<seconds>(wall).count()), currentProcessId(),
            uint64_t(duration_cast<nanoseconds>(fine).count())};
}

std::optional<uint32_t> runSeed(std::optional<uint32_t> given, bool screensaverRun) {
    // Tests presence, not value: a given 0 is still a given seed.
    if (given) return given;
    if (screensaverRun) return screensaverSeed(seedSourcesNow());
    return std::nullopt;
}

}  // namespace launch
