// The program-wide references: each long-lived object of a run is reached
// through one pointer here, null until it is built and never replaced. The
// objects are built through build() where the run needs them, and freed here
// in their fixed order.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <utility>

#include "app/exit_program.h"
#include "app/run_state.h"
#include "app/status_line.h"
#include "device/activity_watch.h"

namespace settings {
struct Settings;
class SettingsFile;
class TitleScreen;
}  // namespace settings
namespace device {
class GraphicsContext;
class Mouse;
class Stopwatch;
}  // namespace device
namespace korvex {
class Viewer;
}
namespace scene {
class CameraMotion;
class SnowField;
class Tree;
}  // namespace scene

namespace app {

class KeyboardReader;

struct Program {
    settings::Settings* settings = nullptr;  // the live values
    settings::Settings* snapshot = nullptr;  // the values as loaded
    settings::SettingsFile* settingsFile = nullptr;
    device::GraphicsContext* graphics = nullptr;
    korvex::Viewer* viewer = nullptr;
    device::Stopwatch* stopwatch = nullptr;  // the main loop's
    scene::CameraMotion* cameraMotion = nullptr;
    settings::TitleScreen* titleScreen = nullptr;
    scene::SnowField* snowField = nullptr;
    KeyboardReader* keyboardReader = nullptr;
    scene::Tree* tree = nullptr;
    device::Mouse* mouse = nullptr;  // only with -M

    RunState runState;
    StatusLine statusLine;                // the message and the panel over the scene
    device::ActivityWatch activityWatch;  // the serial-port and mouse watch
    // The seed given with --seed, used in place of the clock's seconds.
    std::optional<uint32_t> seed;
    // As a screen-saver hack the title is left out, as -T0 would, but the
    // title setting stays as it is and is saved so.
    bool titleOffThisRun = false;
    // Set when the main loop puts the viewer where the settings have it.
    // Before that the viewer stands nowhere of the run's, and a save keeps
    // the settings' position, as the end would after placing it.
    bool viewerPlaced = false;
};

inline Program program;

// Builds an object into its program-wide reference. No room for it (or for
// the storage its constructor takes) ends the run with "Out of memory".
template <typename T, typename... Args>
T& build(T*& reference, Args&&... args) {
    try {
        reference = new (std::nothrow) T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        reference = nullptr;
    }
    if (reference == nullptr) exitProgram(kOutOfMemory);
    return *reference;
}

// Frees an object and clears its reference; nothing when it was not built.
template <typename T>
void release(T*& reference) {
    delete reference;
    reference = nullptr;
}

// The orderly end, after the settings are saved: the title screen, the
// keyboard reader, the snow, the camera motion, the main loop's stopwatch,
// the viewer, the snapshot, the settings and the mouse, in that order. The
// settings file and the graphics context stay for exitProgram.
void freeAtOrderlyEnd();

}  // namespace app
