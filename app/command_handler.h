// What each keyboard command does: changes to the settings, the run state,
// the snow, the tree and the viewer, each within its limits. A command that
// would pass its limit changes nothing and shows a range message instead.
#pragma once

#include <cstdint>

#include "app/command.h"

namespace app {

// The main loop's flags that the handlers read and set, for one frame or
// for the whole loop.
struct LoopFlags {
    int16_t helpShowing = 0;    // the help screen is shown
    int16_t quitRequested = 0;  // end the run, or close the help screen
    int16_t helpRequested = 0;  // open the help screen
    int16_t viewChanged = 0;    // a command moved or turned the viewer this frame
};

// The names the range messages give the values at their limits.
namespace range_name {
inline constexpr const char* kSnowflakes = "snowflakes";
inline constexpr const char* kSnowSpeed = "snow speed";
inline constexpr const char* kViewerHeight = "viewer height";
inline constexpr const char* kViewerDistance = "viewer distance";
inline constexpr const char* kMagnification = "viewing magnification";
inline constexpr const char* kPitch = "viewing pitch";
inline constexpr const char* kBranches = "branches";
inline constexpr const char* kDelay = "delay";
}  // namespace range_name

// Runs the handler of one command (noCommand does nothing), then shows the
// command's panel unless the command was at its limit. Commands that move the
// viewer set viewChanged and leave aiming to the loop.
void handleCommand(Command command, LoopFlags& loop);

}  // namespace app
