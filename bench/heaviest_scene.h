// The animation at its heaviest settings (2000 flakes, a 50-level tree,
// lights on and blinking, no frame delay), started once on the headless
// host's machine for the benchmarks that run its frames.
#pragma once

#include "app/main_loop.h"
#include "app/program.h"
#include "app/scene_startup.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "scene/snow_field.h"
#include "settings/settings.h"

namespace bench {

// Started once for every run of a benchmark: the program-wide references
// stand for the whole process.
struct HeaviestScene {
    HeaviestScene() {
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

}  // namespace bench
