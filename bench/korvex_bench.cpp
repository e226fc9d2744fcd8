// Projection of one frame's points: 2,000 snowflakes and the tip and bulb of
// each of the 150 branches of a 50-level tree, from the default viewpoint.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "device/draw_records.h"
#include "korvex/viewer.h"

namespace {

using korvex::ScreenPoint;
using korvex::WorldPoint;

// The generator has a fixed seed and is drawn from in a fixed order, so one standard library gives
// the same points in each run and timings can be compared.
std::vector<WorldPoint> framePoints() {
    std::mt19937 random(1225);
    std::uniform_int_distribution<int32_t> across(-6000, 6000);
    std::uniform_int_distribution<int32_t> up(0, 6000);
    std::uniform_int_distribution<int32_t> turn(0, 3599);
    std::uniform_int_distribution<int32_t> droop(3150, 3550);
    std::vector<WorldPoint> points;
    for (int i = 0; i < 2000; ++i) points.push_back({across(random), up(random), across(random)});
    for (int branch = 0; branch < 150; ++branch) {
        // Three branches share a height, and integer division picks the level: branches 0 to 2 sit
        // at 800, branch 149 at 800 + 49 * 62 = 3838.
        const WorldPoint onTrunk{0, 800 + branch / 3 * 62, 0};
        // Lengths shrink from 1200 for branch 0 to 1200 - 149 * 7 = 157, so they stay positive.
        const int32_t length = 1200 - branch * 7;
        const auto heading = korvex::Angle(turn(random));
        const auto elevation = korvex::Angle(droop(random));
        points.push_back(korvex::pointAlong(onTrunk, heading, elevation, length));
        points.push_back(korvex::pointAlong(onTrunk, heading, elevation, length * 3 / 4));
    }
    return points;
}

// Each iteration projects 2000 + 2 * 150 = 2300 points; the set-up above the loop is not timed.
void BM_ProjectFrame(benchmark::State& state) {
    // No GraphicsContext is opened here, so the records it would publish are filled by hand before
    // the viewer is set up.
    device::drawWindow = {0, 0, 639, 349};
    device::aspectFactors = {7750, 10000};
    korvex::Viewer viewer;
    viewer.setMagnification(75);
    viewer.setPosition(5400, 3600, 5400);
    viewer.setTarget(0, 2000, 0);
    viewer.aim();
    viewer.buildMatrix();

    const std::vector<WorldPoint> points = framePoints();
    std::vector<ScreenPoint> screen(points.size());
    int visible = 0;
    for (auto _ : state) {
        // Reset per iteration, so that the counter reports one frame and not the sum of them.
        visible = 0;
        for (size_t i = 0; i < points.size(); ++i)
            visible += viewer.projectPoint(points[i], screen[i]);
        // The escaped pointer and the memory clobber together force the projected points to be
        // really stored.
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.counters["points"] = double(points.size());
    state.counters["visible"] = visible;
}
BENCHMARK(BM_ProjectFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
