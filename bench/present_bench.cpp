// The window host's present step for one frame of the animation at its
// heaviest (2000 falling flakes, a 50-level tree, lights blinking): the
// changes of the shown page found, turned into pixels, scaled into a
// 1280 x 960 window surface and covered by the rectangles to send.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/main_loop.h"
#include "app/program.h"
#include "app/scene_startup.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/picture_scaler.h"
#include "hosts/sdl/update_areas.h"
#include "pc/machine.h"
#include "pc/shown_picture.h"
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
};

// Budget: a quarter of the whole-page present step it replaced (171 us).
void BM_PresentFrame(benchmark::State& state) {
    static RunningScene running;
    constexpr int kWidth = 1280, kHeight = 960;
    std::vector<uint32_t> window(size_t(kWidth) * kHeight);
    hosts::PictureScaler scaler;
    scaler.configure(pc::Vga::kWidth, 350, {0, 0, kWidth, kHeight});
    hosts::UpdateAreas areas;
    pc::ShownPicture picture;
    const pc::PageChanges* changes = &picture.update(running.machine.vga);
    const std::vector<hosts::WindowArea>* cover = &areas.cover(*changes, scaler);
    double changed = 0, sent = 0, rectangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What the last present found and sent, counted off the clock.
        changes->forEachRun([&](int, int first, int end) { changed += end - first; });
        for (const hosts::WindowArea& area : *cover) sent += double(area.width) * area.height;
        rectangles += double(cover->size());
        running.loop.runFrame();
        state.ResumeTiming();
        changes = &picture.update(running.machine.vga);
        scaler.scaleChanges(*changes, picture.pixels(), window.data(), kWidth);
        cover = &areas.cover(*changes, scaler);
        benchmark::DoNotOptimize(window.data());
        benchmark::DoNotOptimize(cover->data());
    }
    const double frames = double(state.iterations());
    state.counters["bytes_changed"] = changed / frames;
    state.counters["window_share_sent"] = sent / frames / (kWidth * kHeight);
    state.counters["rectangles"] = rectangles / frames;
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
