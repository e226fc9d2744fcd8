#include "hosts/sdl/monitors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hosts::Monitor;
using hosts::MonitorRect;

// A display of SDL's: its bounds, the usable part without a panel at the top.
Monitor display(int x, int y, int width, int height, int index) {
    return {{x, y, width, height}, {x, y + 24, width, height - 24}, index};
}

TEST(Monitors, XineramaHeadsStandInWhereSdlListsFewerDisplays) {
    struct Case {
        const char* name;
        std::vector<Monitor> displays;
        std::vector<MonitorRect> heads;
        std::vector<Monitor> expected;
    };
    const MonitorRect left{0, 0, 1280, 1024}, right{1280, 0, 1280, 1024};
    const Case cases[] = {
        // RandR names an output for each monitor: SDL's displays, with
        // their usable parts.
        {"an output each",
         {display(0, 0, 1280, 1024, 0), display(1280, 0, 1280, 1024, 1)},
         {left, right},
         {display(0, 0, 1280, 1024, 0), display(1280, 0, 1280, 1024, 1)}},
        // Two heads behind one output (Xephyr's +xinerama): the heads, each
        // whole, on the display that holds its centre, else the first.
        {"two heads, one output",
         {display(0, 0, 1280, 1024, 0)},
         {left, right},
         {{left, left, 0}, {right, right, 0}}},
        {"the output on the second head",
         {display(1280, 0, 1280, 1024, 0), display(0, 2000, 800, 600, 1)},
         {left, right, {0, 2000, 800, 600}},
         {{left, left, 0}, {right, right, 0}, {{0, 2000, 800, 600}, {0, 2000, 800, 600}, 1}}},
        // An X screen each, no Xinerama.
        {"two X screens",
         {display(0, 0, 1280, 1024, 0), display(0, 0, 800, 600, 1)},
         {},
         {display(0, 0, 1280, 1024, 0), display(0, 0, 800, 600, 1)}},
        {"one monitor",
         {display(0, 0, 1920, 1080, 0)},
         {{0, 0, 1920, 1080}},
         {display(0, 0, 1920, 1080, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hosts::chooseMonitors(c.displays, c.heads), c.expected);
    }
}

}  // namespace
