// The direct drawing routines through the VGA model, at a heavy frame's load:
// every snowflake erased and drawn as a marker, the tree's lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "device/fast_line.h"
#include "device/graphics_context.h"
#include "device/plotting.h"
#include "pc/bare_host.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace {

// A machine in the 640 x 350 mode, the full screen selected, drawing on the
// hidden page as a frame does.
struct Screen {
    Screen() : machine(host), scope(machine) {
        context.open(bgi::VGA, bgi::VGAMED);
        context.defineViewport(1, 0, 0, 639, 349);
        context.enablePaging();
        context.resetPages();
        context.selectViewport(1);
        context.toggleActivePage();
    }
    pc::BareHost host;
    pc::Machine machine;
    pc::MachineScope scope;
    device::GraphicsContext context;
};

struct Flake {
    int16_t x, y;
};

// 2,000 flakes: each frame erases every flake where it was and draws it one
// line lower (4,000 markers, 20,000 pixels).
void BM_PlotMarkers(benchmark::State& state) {
    Screen screen;
    std::vector<Flake> flakes;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return int16_t((seed >> 16) % range);
    };
    for (int i = 0; i < 2000; ++i) flakes.push_back({next(636), next(340)});
    for (auto _ : state) {
        for (const Flake& f : flakes) device::plotMarker(f.x, f.y, 0, 0);
        for (Flake& f : flakes) {
            f.y = int16_t(f.y + 1 < 346 ? f.y + 1 : 0);
            device::plotMarker(f.x, f.y, 15, 7);
        }
    }
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_PlotMarkers)->Unit(benchmark::kMicrosecond);

// 150 lines of 200 pixels fanning out downwards from one point: x-major and
// y-major lines in both directions, then the restore a frame ends with.
void BM_FastLines(benchmark::State& state) {
    Screen screen;
    struct Line {
        int16_t x1, y1, x2, y2;
    };
    std::vector<Line> lines;
    for (int i = 0; i < 150; ++i) {
        const double angle = M_PI * (i + 0.5) / 150;
        const double c = std::cos(angle), s = std::sin(angle);
        const double scale = 199 / std::max(std::fabs(c), std::fabs(s));
        lines.push_back(
            {320, 60, int16_t(320 + std::lround(c * scale)), int16_t(60 + std::lround(s * scale))});
    }
    int16_t colour = 0;
    for (auto _ : state) {
        colour = int16_t((colour + 1) & 15);
        for (const Line& l : lines) device::drawFastLine(l.x1, l.y1, l.x2, l.y2, colour, 0);
        device::resetGraphicsRegisters();
    }
    state.SetItemsProcessed(state.iterations() * 150 * 200);
}
BENCHMARK(BM_FastLines)->Unit(benchmark::kMicrosecond);

}  // namespace
