/*
 * Turns one command into changes to the shared program state: the settings, the run state, the
 * snow, the tree and the viewer. The main loop calls handleCommand after it has erased the active
 * page's snow and tree and before it draws them again, so a change shows in the same frame. Work
 * that must follow a command is left as flags in LoopFlags, which the loop reads right afterwards
 * to aim the viewer or to open or close the help screen. Limits are tested before anything
 * changes, and a refused command puts its range message in place of its panel.
 */
#include "app/command_handler.h"

#include "app/program.h"
#include "app/status_line.h"
#include "device/graphics_context.h"
#include "korvex/viewer.h"
#include "scene/camera_motion.h"
#include "scene/colour_pairs.h"
#include "scene/random.h"
#include "scene/snow_field.h"
#include "scene/tree.h"
#include "settings/settings.h"

namespace app {

namespace {

// Only the lower limit is fixed here; the upper one is the max_flakes setting, which the main
// loop's density check obeys too.
constexpr int16_t kFewestFlakes = 50;
constexpr int16_t kSnowSpeedStep = 10, kSlowestSnow = 50, kFastestSnow = 320;
constexpr int32_t kViewerStep = 100, kLowestViewer = 200, kHighestViewer = 10000;
constexpr double kNearestViewer = 2400.0, kFarthestViewer = 15000.0;
constexpr float kZoomStep = 1.0f, kLeastMagnification = 20.0f, kMostMagnification = 200.0f;
constexpr int32_t kPitchStep = 50, kLowestPitch = 0, kHighestPitch = 5000;
constexpr int16_t kFewestLevels = 14, kMostLevels = 50;
constexpr int16_t kLeastDelay = 0, kMostDelay = 20;

constexpr bool kMaximum = true, kMinimum = false;

// The keys' limits are rules of their own; they lie inside the bounds that
// load applies, and the tree has room for the most levels they allow.
constexpr bool insideLoadBounds(settings::SettingsKey key, int32_t lowest, int32_t highest) {
    // This must stay usable at compile time, since the assertions below depend on it. A range
    // equal to the load bounds passes.
    const settings::Bounds& bounds = settings::boundsOf(key);
    return bounds.min <= lowest && highest <= bounds.max;
}
using settings::SettingsKey;
static_assert(insideLoadBounds(SettingsKey::snow_speed, kSlowestSnow, kFastestSnow));
// The casts lose nothing, because both magnification limits are whole numbers.
static_assert(insideLoadBounds(SettingsKey::zoom, int32_t(kLeastMagnification),
                               int32_t(kMostMagnification)));
static_assert(insideLoadBounds(SettingsKey::pitch, kLowestPitch, kHighestPitch));
static_assert(insideLoadBounds(SettingsKey::branches, kFewestLevels, kMostLevels));
static_assert(insideLoadBounds(SettingsKey::frame_delay, kLeastDelay, kMostDelay));
static_assert(scene::Tree::kMinLevels <= kFewestLevels && kMostLevels <= scene::Tree::kMaxLevels);
// The camera's own rises and falls stop where the keys stop the viewer.
static_assert(scene::CameraMotion::kLowestHeight == kLowestViewer &&
              scene::CameraMotion::kHighestHeight == kHighestViewer);

// Any nonzero flag becomes 0, and 0 becomes exactly 1. That exact 1 matters for auto_color, which
// the main loop compares with 1 before it changes the lights.
int16_t flipped(int16_t flag) {
    return flag ? 0 : 1;
}

// Reads the level count from the settings, so a caller changes branches first. It also erases the
// old tree's box beforehand, while the tree still describes what is on the pages. The star keeps
// its colour because its index lives in the run state.
void rebuildTree() {
    program.tree->rebuild(program.settings->branches, program.runState.starColourIndex,
                          program.settings->mono_color != 0);
}

// Clearing updown_enabled keeps the camera's own rises and falls from working against a position
// the user chose; the main loop hands that setting to the camera motion.
void viewMovedByHand(LoopFlags& loop) {
    loop.viewChanged = 1;
    program.settings->updown_enabled = 0;
}

// The pitch goes to both places because the help screen's opening and closing set the target again
// from the setting. The target stays on the vertical axis, so only its height changes.
void setPitch(int32_t pitch, LoopFlags& loop) {
    program.settings->pitch = pitch;
    program.viewer->setTarget(0.0, double(pitch), 0.0);
    viewMovedByHand(loop);
}

// The setting holds whole steps, so a fraction is cut off here. Unlike a move or a turn, a zoom
// leaves updown_enabled as it was.
void zoomTo(float magnification, LoopFlags& loop) {
    program.settings->zoom = int16_t(magnification);
    loop.viewChanged = 1;
}

}  // namespace

// The four references are bound before the switch, so the settings, snow field, tree and viewer
// must exist for every command, even quitProgram.
void handleCommand(Command command, LoopFlags& loop) {
    settings::Settings& s = *program.settings;
    RunState& run = program.runState;
    scene::SnowField& snow = *program.snowField;
    scene::Tree& tree = *program.tree;
    korvex::Viewer& viewer = *program.viewer;
    // A command at its limit changes nothing and shows its range message
    // instead of its panel.
    bool refused = false;
    auto rangeMessage = [&refused](bool isMaximum, const char* name) {
        program.statusLine.showRangeMessage(isMaximum, name);
        refused = true;
    };

    switch (command) {
        case Command::addSnow:
            if (snow.count() < s.max_flakes) {
                snow.addFlakes();
            } else {
                rangeMessage(kMaximum, range_name::kSnowflakes);
            }
            break;
        case Command::reduceSnow:
            if (snow.count() > kFewestFlakes) {
                // Erase while the field still holds all its flakes; a flake removed first could
                // stay behind on a page.
                program.graphics->onBothPages([&] { snow.erase(); });
                snow.removeFlakes();
            } else {
                rangeMessage(kMinimum, range_name::kSnowflakes);
            }
            break;
        case Command::snowFaster:
            // kept: the check is one below the limit and the step is 10, so
            // the speed can pass 320; the next run's load bounds it
            if (s.snow_speed + 1 < kFastestSnow)
                s.snow_speed = int16_t(s.snow_speed + kSnowSpeedStep);
            else
                rangeMessage(kMaximum, range_name::kSnowSpeed);
            break;
        case Command::snowSlower:
            if (s.snow_speed - 1 > kSlowestSnow)
                s.snow_speed = int16_t(s.snow_speed - kSnowSpeedStep);
            else
                rangeMessage(kMinimum, range_name::kSnowSpeed);
            break;
        case Command::newTree:
            tree.eraseBoxOnBothPages();
            rebuildTree();
            break;
        case Command::newBulbColors:
            tree.newLightColours(s.mono_color != 0);
            // With auto_color at 0 the main loop stops changing the lights by itself, so the
            // user's choice stays.
            s.auto_color = 0;
            break;
        case Command::colorsMonoMixed:
            s.mono_color = flipped(s.mono_color);
            tree.newLightColours(s.mono_color != 0);
            s.auto_color = 0;
            break;
        case Command::changeStarColor:
            // Presses alternate: from a count of 0 the first picks a random bulb colour, and the
            // second makes the count 2, gives white and sets it back to 0.
            run.starColourPresses = int16_t(run.starColourPresses + 1);
            if (run.starColourPresses == 2) {
                run.starColourIndex = scene::kWhitePair;
                run.starColourPresses = 0;
            } else {
                run.starColourIndex = scene::randomBelow(scene::kBulbPairCount);
            }
            tree.applyStarColour(run.starColourIndex);
            break;
        case Command::treeStarOnOff:
            // The flag alone is enough, as the main loop passes it to the tree at each draw.
            run.starOn = flipped(run.starOn);
            break;
        case Command::lightsOnOff:
            if (run.lightsOn) {
                // Going dark needs the lit bulbs wiped from both pages; coming on needs only the
                // flag, which the next draw reads.
                program.graphics->onBothPages([&] { tree.eraseLights(); });
                run.lightsOn = 0;
            } else {
                run.lightsOn = 1;
            }
            s.auto_color = 0;
            break;
        case Command::blinkingOnOff:
            s.blinking = flipped(s.blinking);
            if (s.blinking) tree.resetBlinking();
            s.auto_color = 0;
            break;
        case Command::autoColorOnOff:
            s.auto_color = flipped(s.auto_color);
            break;
        case Command::moveDown:
            if (viewer.height() > kLowestViewer) {
                viewer.lower(kViewerStep);
                viewMovedByHand(loop);
            } else {
                rangeMessage(kMinimum, range_name::kViewerHeight);
            }
            break;
        case Command::moveUp:
            if (viewer.height() < kHighestViewer) {
                viewer.raise(kViewerStep);
                viewMovedByHand(loop);
            } else {
                rangeMessage(kMaximum, range_name::kViewerHeight);
            }
            break;
        case Command::moveCloser:
            if (viewer.lastDistance() > kNearestViewer) {
                viewer.moveForward(kViewerStep);
                viewMovedByHand(loop);
            } else {
                rangeMessage(kMinimum, range_name::kViewerDistance);
            }
            break;
        case Command::moveFarther:
            // kept: the straight-line distance stays stored for moveCloser
            // until the next aim that finds a move
            if (viewer.distance() < kFarthestViewer) {
                // A negative step forward is a step back.
                viewer.moveForward(-kViewerStep);
                viewMovedByHand(loop);
            } else {
                rangeMessage(kMaximum, range_name::kViewerDistance);
            }
            break;
        case Command::zoomOut:
            if (viewer.magnification() > kLeastMagnification)
                zoomTo(viewer.decreaseMagnification(kZoomStep), loop);
            else
                rangeMessage(kMinimum, range_name::kMagnification);
            break;
        case Command::zoomIn:
            if (viewer.magnification() < kMostMagnification)
                zoomTo(viewer.increaseMagnification(kZoomStep), loop);
            else
                rangeMessage(kMaximum, range_name::kMagnification);
            break;
        case Command::lookUp:
            // The limit itself is refused: from 4900 the pitch goes to 4950, but from 4950 the sum
            // 5000 is not below 5000. Looking down likewise goes from 100 to 50 and no lower.
            if (s.pitch + kPitchStep < kHighestPitch)
                setPitch(s.pitch + kPitchStep, loop);
            else
                rangeMessage(kMaximum, range_name::kPitch);
            break;
        case Command::lookDown:
            if (s.pitch - kPitchStep > kLowestPitch)
                setPitch(s.pitch - kPitchStep, loop);
            else
                rangeMessage(kMinimum, range_name::kPitch);
            break;
        case Command::fewerBranches:
            if (s.branches > kFewestLevels) {
                // The order matters: erase with the old shape, change the level count, then
                // rebuild from it. At 15 levels this gives 14, and at 14 it is refused.
                tree.eraseBoxOnBothPages();
                s.branches = int16_t(s.branches - 1);
                rebuildTree();
            } else {
                rangeMessage(kMinimum, range_name::kBranches);
            }
            break;
        case Command::moreBranches:
            if (s.branches < kMostLevels) {
                tree.eraseBoxOnBothPages();
                s.branches = int16_t(s.branches + 1);
                rebuildTree();
            } else {
                rangeMessage(kMaximum, range_name::kBranches);
            }
            break;
        case Command::displaySettings:
            // Nothing changes here; the panel shown after the switch is the whole effect.
            break;
        case Command::lessDelay:
            // Here the limit can be reached: 1 becomes 0, and at 0 the main loop skips its delay
            // call altogether. The upper end works alike, with 19 becoming 20.
            if (s.frame_delay - 1 >= kLeastDelay) {
                s.frame_delay = int16_t(s.frame_delay - 1);
            } else {
                rangeMessage(kMinimum, range_name::kDelay);
            }
            break;
        case Command::moreDelay:
            if (s.frame_delay + 1 <= kMostDelay) {
                s.frame_delay = int16_t(s.frame_delay + 1);
            } else {
                rangeMessage(kMaximum, range_name::kDelay);
            }
            break;
        case Command::helpWindow:
            // The main loop opens the screen later in the same frame. A request made while it is
            // showing is dropped.
            if (loop.helpShowing == 0) loop.helpRequested = 1;
            break;
        case Command::quitProgram:
            // While the help screen shows, the main loop takes this as a request to close it and
            // clears the flag before testing for the end of the run.
            loop.quitRequested = 1;
            break;
        case Command::noCommand:
            break;
    }
    if (!refused) program.statusLine.showPanelOf(command);
}

}  // namespace app
