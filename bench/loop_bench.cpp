// One whole frame of the animation at its heaviest settings (2000 flakes, a
// 50-level tree, lights on and blinking, no frame delay), on the headless
// host's machine, with the shown page turned into pixels as a window would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/program.h"
#include "bench/heaviest_scene.h"
#include "pc/vga.h"
#include "scene/snow_field.h"

namespace {

void BM_LoopFrame(benchmark::State& state) {
    static bench::HeaviestScene running;
    std::vector<uint32_t> pixels(size_t(pc::Vga::kWidth) * 350);
    for (auto _ : state) {
        running.loop.runFrame();
        running.machine.vga.renderShownPage(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["flakes"] = app::program.snowField->count();
}
BENCHMARK(BM_LoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
