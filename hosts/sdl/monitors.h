// The monitors the picture is shown on. Full screen covers each of them
// with a window of its own; --display keeps one.
#pragma once

#include <vector>

namespace hosts {

struct MonitorRect {
    int x = 0, y = 0, width = 0, height = 0;  // in the desktop's coordinates
    bool operator==(const MonitorRect&) const = default;
};

struct Monitor {
    MonitorRect bounds;
    MonitorRect usable;  // without the desktop's panels, where it says
    int display = 0;     // SDL's display it lies on: its X screen, its refresh rate
    bool operator==(const Monitor&) const = default;
};

// SDL lists a display for each X screen, and on one screen for each of
// RandR's outputs; a server may show several heads through one output
// (Xephyr's +xinerama, older drivers) and name them only through Xinerama.
// Where Xinerama names more heads than SDL lists displays, the heads are
// the monitors, each on the display that holds its centre (else the first),
// its whole area usable; otherwise SDL's displays are.
std::vector<Monitor> chooseMonitors(const std::vector<Monitor>& displays,
                                    const std::vector<MonitorRect>& heads);

// The monitors as SDL's video and the X server list them now; the first
// display alone when neither lists any.
std::vector<Monitor> listMonitors();

}  // namespace hosts
