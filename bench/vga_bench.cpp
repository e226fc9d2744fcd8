// The display stack's hot paths: turning the shown page into pixels (once a
// frame) and filling a large bar through the graphics library.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/bare_host.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace {

struct OpenMachine {
    OpenMachine() {
        int driver = bgi::VGA, mode = bgi::VGAMED;
        bgi::initgraph(&driver, &mode, "");
    }
    pc::BareHost host;
    pc::Machine machine{host};
    pc::MachineScope scope{machine};
};

// Budget: a median of at most 40 us for one 640 x 350 page.
void convertPage(benchmark::State& state) {
    OpenMachine pc;
    // Stripes in all 16 colours, so that every pixel has something to look up.
    for (int c = 0; c < 16; ++c) {
        bgi::setfillstyle(bgi::SOLID_FILL, c);
        bgi::bar(c * 40, 0, c * 40 + 39, 349);
    }
    std::vector<uint32_t> pixels(640 * 350);
    for (auto _ : state) {
        pc.machine.vga.renderShownPage(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(convertPage);

// Budget: a median of at most 20 us for a 300 x 350 bar.
void bar300x350(benchmark::State& state) {
    OpenMachine pc;
    int colour = 1;
    for (auto _ : state) {
        bgi::setfillstyle(bgi::SOLID_FILL, colour);
        bgi::bar(101, 0, 400, 349);  // ragged edges: both edge columns are read and written
        colour = colour % 15 + 1;    // a new colour each time, so every byte changes
    }
    benchmark::DoNotOptimize(pc.machine.vga.planeByte(0, 100));
}
BENCHMARK(bar300x350);

}  // namespace
