// The window host's present step for one frame of the animation at its
// heaviest (2000 falling flakes, a 50-level tree, lights blinking): the
// changes of the shown page found, turned into pixels, scaled into a
// 1280 x 960 window image and covered by the boxes to send. Once frame
// after frame, and once with the core left idle between frames for as long
// as a window's run sleeps there (the caches then start cold, which is what
// the program pays in a window).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/heaviest_scene.h"
#include "hosts/sdl/picture_scaler.h"
#include "hosts/sdl/update_areas.h"
#include "pc/shown_picture.h"

namespace {

// Budgets: frame after frame, a quarter of the whole-page present step it
// replaced (171 us); after the idle of a window's run, 100 us.
// state.range(0): milliseconds idle before each frame.
void BM_PresentFrame(benchmark::State& state) {
    const auto idle = std::chrono::milliseconds(state.range(0));
    static bench::HeaviestScene running;
    constexpr int kWidth = 1280, kHeight = 960;
    std::vector<uint32_t> window(size_t(kWidth) * kHeight);
    hosts::PictureScaler scaler;
    scaler.configure(pc::Vga::kWidth, 350, {0, 0, kWidth, kHeight});
    hosts::UpdateAreas areas;
    pc::ShownPicture picture;
    const pc::PageChanges* changes = &picture.update(running.machine.vga);
    const std::vector<hosts::WindowArea>* cover = &areas.bands(*changes, scaler);
    double changed = 0, sent = 0, rectangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What the last present found and sent, counted off the clock.
        changes->forEachRun([&](int, int first, int end) { changed += end - first; });
        for (const hosts::WindowArea& area : *cover) sent += double(area.width) * area.height;
        rectangles += double(cover->size());
        if (idle.count() > 0) std::this_thread::sleep_for(idle);
        running.loop.runFrame();
        state.ResumeTiming();
        changes = &picture.update(running.machine.vga);
        scaler.scaleChanges(*changes, picture.pixels(), window.data(), kWidth);
        cover = &areas.bands(*changes, scaler);
        benchmark::DoNotOptimize(window.data());
        benchmark::DoNotOptimize(cover->data());
    }
    const double frames = double(state.iterations());
    state.counters["bytes_changed"] = changed / frames;
    state.counters["window_share_sent"] = sent / frames / (kWidth * kHeight);
    state.counters["rectangles"] = rectangles / frames;
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Unit(benchmark::kMicrosecond);
// After 8 ms idle: a frame of the window's run at 60 Hz sleeps its 8 ms of
// frame delay and the rest of its retrace period in one go, so its core sits
// idle at least this long.
BENCHMARK(BM_PresentFrame)->Arg(8)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace
