// One whole frame of the animation at its heaviest settings (2000 flakes, a
// 50-level tree, lights on and blinking, no frame delay), on the headless
// host's machine, with the shown page turned into pixels as a window would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/main_loop.h"
#include "app/program.h"
#include "app/scene_startup.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "scene/snow_field.h"
#include "settings/settings.h"

namespace {

// The program started once for every run of the benchmark: the program-wide
// references stand for the whole process.
struct RunningScene {
    RunningScene() {
        host.attach(machine);
        settings.max_flakes = 2000;
        settings.branches = 50;
        settings.blinking = 1;
        settings.frame_delay = 0;
        settings.title = 0;
        app::program.settings = &settings;
        app::program.runState.lightsOn = 1;
        app::program.runState.starOn = 1;
        app::program.seed = 1;
        app::startScene();
        scene::SnowField& snow = *app::program.snowField;
        while (snow.count() < settings.max_flakes) snow.addFlakes();
        loop.start();
    }

    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine{host};
    pc::MachineScope scope{machine};
    settings::Settings settings;
    app::MainLoop loop;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(pc::Vga::kWidth) * 350);
};

void BM_LoopFrame(benchmark::State& state) {
    static RunningScene running;
    for (auto _ : state) {
        running.loop.runFrame();
        running.machine.vga.renderShownPage(running.pixels.data());
        benchmark::DoNotOptimize(running.pixels.data());
    }
    state.counters["flakes"] = app::program.snowField->count();
}
BENCHMARK(BM_LoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
