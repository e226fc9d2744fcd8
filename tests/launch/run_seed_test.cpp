#include "launch/run_seed.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using launch::SeedSources;

// The program's generator takes the seed's low 16 bits.
uint16_t taken(uint32_t seed) {
    return uint16_t(seed);
}

constexpr SeedSources kBase{1'798'761'600, 4321, 987'654'321'000};

// Runs started together differ in one source only, by a little or in bits
// that a plain sum or xor would drop from the low 16: each gives another
// seed where the generator looks.
TEST(ScreensaverSeed, EachSourceChangesTheBitsTheGeneratorTakes) {
    struct Case {
        const char* name;
        SeedSources sources;
    };
    const Case cases[] = {
        {"the next process", {kBase.seconds, kBase.processId + 1, kBase.nanoseconds}},
        {"a process 65536 on", {kBase.seconds, kBase.processId + 65536, kBase.nanoseconds}},
        {"a second later", {kBase.seconds + 1, kBase.processId, kBase.nanoseconds}},
        {"65536 seconds later", {kBase.seconds + 65536, kBase.processId, kBase.nanoseconds}},
        {"a nanosecond later", {kBase.seconds, kBase.processId, kBase.nanoseconds + 1}},
        {"2^32 ns later", {kBase.seconds, kBase.processId, kBase.nanoseconds + (1ull << 32)}},
    };
    const uint16_t base = taken(launch::screensaverSeed(kBase));
    EXPECT_EQ(taken(launch::screensaverSeed(kBase)), base) << "the same sources, the same seed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(taken(launch::screensaverSeed(c.sources)), base);
    }
}

// Many runs in the same second and at the same moment of the finer clock,
// one per process id: as many trees as a random choice among 65536 gives.
TEST(ScreensaverSeed, RunsOfNeighbouringProcessesSpreadOverEverySeed) {
    std::set<uint16_t> seeds;
    constexpr int kRuns = 4096;
    for (int i = 0; i < kRuns; ++i)
        seeds.insert(taken(launch::screensaverSeed(
            {kBase.seconds, kBase.processId + uint64_t(i), kBase.nanoseconds})));
    // About 125 pairs meet by chance.
    EXPECT_GT(seeds.size(), size_t(kRuns - 250));
}

TEST(RunSeed, GivenWinsThenAScreensaverRunsOwnElseTheProgramsClock) {
    struct Case {
        const char* name;
        std::optional<uint32_t> given;
        bool screensaverRun;
        bool seeded;
    };
    const Case cases[] = {
        {"desktop", std::nullopt, false, false},
        {"desktop with --seed", 77, false, true},
        {"screensaver", std::nullopt, true, true},
        {"screensaver with --seed", 77, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<uint32_t> seed = launch::runSeed(c.given, c.screensaverRun);
        EXPECT_EQ(seed.has_value(), c.seeded);
        if (c.given) {
            EXPECT_EQ(seed, c.given);
        }
    }
    // Made again with the same process id, as a later run may get it: the
    // finer clock has moved on.
    EXPECT_NE(launch::runSeed(std::nullopt, true), launch::runSeed(std::nullopt, true));
}

}  // namespace
