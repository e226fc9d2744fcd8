// One frame of the scene on one page at the heaviest settings: 2,000 flakes,
// 50 levels, lights on and blinking, drawn through the VGA model.
#include <benchmark/benchmark.h>

#include "device/graphics_context.h"
#include "device/plotting.h"
#include "korvex/viewer.h"
#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "scene/colour_pairs.h"
#include "scene/scene_palette.h"
#include "scene/snow_field.h"
#include "scene/tree.h"

namespace {

// Times erase, move and redraw on one page. The loop never toggles pages, so after resetPages the
// work stays on page 0.
void BM_SceneFrame(benchmark::State& state) {
    pc::BareHost host;
    pc::Machine machine(host);
    pc::MachineScope scope(machine);
    device::GraphicsContext graphics;
    graphics.open(bgi::VGA, bgi::VGAMED);
    scene::loadScenePalette();
    // The full-screen limits come from getmaxx and getmaxy, which need the mode opened first.
    graphics.defineViewport(1, 0, 0, int16_t(bgi::getmaxx()), int16_t(bgi::getmaxy()));
    // Paging is enabled before the clear because clearViewport clears both pages only when it is
    // on.
    graphics.enablePaging();
    graphics.resetPages();
    graphics.selectViewport(1);
    graphics.clearViewport();
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    // A fixed seed repeats the same random sequence in each run.
    dos::srand(2024);

    korvex::Viewer viewer;
    viewer.setMagnification(75);
    viewer.setPosition(5400, 3600, 5400);
    viewer.setTarget(0, 2000, 0);
    viewer.aim();
    viewer.buildMatrix();

    scene::SnowField snow(viewer, graphics, 2000);
    while (snow.count() < snow.capacity()) snow.addFlakes();
    scene::Tree tree(viewer, graphics, scene::Tree::kMaxLevels);
    tree.setBoxStart(bgi::getmaxx(), bgi::getmaxy(), 0, 0);
    tree.generate(0, 0, 0, scene::kWhitePair, false);
    tree.resetBlinking();
    const scene::TreeLights lights{.lightsOn = true, .starOn = true, .blinking = true};

    // Let the snow spread over its heights and onto the ground first.
    for (int frame = 0; frame < 200; ++frame) snow.fall(120);
    // An untimed first picture, so that the first timed erase has something to remove.
    snow.draw();
    tree.draw(lights);
    // Line drawing leaves the Graphics Controller programmed, so its registers are reset before
    // the library draws again, here and at the end of each frame.
    device::resetGraphicsRegisters();

    for (auto _ : state) {
        // The old picture goes before the flakes move, then the new one is drawn.
        snow.erase();
        tree.eraseBox();
        snow.fall(120);
        snow.draw();
        tree.draw(lights);
        device::resetGraphicsRegisters();
    }
}
// Five repetitions are run and only their aggregates, such as mean and median, are printed.
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
