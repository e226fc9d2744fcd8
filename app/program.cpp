/*
 * Frees the run's objects so that users go before what they use: the snow field and the camera
 * motion were built on the viewer, so the viewer is deleted after them. The pointers end up null.
 */
#include "app/program.h"

#include "app/keyboard_reader.h"
#include "device/graphics_context.h"
#include "device/mouse.h"
#include "device/stopwatch.h"
#include "korvex/viewer.h"
#include "scene/camera_motion.h"
#include "scene/snow_field.h"
#include "scene/tree.h"
#include "settings/settings_file.h"
#include "settings/title_screen.h"

namespace app {

void freeAtOrderlyEnd() {
    release(program.titleScreen);
    release(program.keyboardReader);
    release(program.snowField);
    release(program.cameraMotion);
    release(program.stopwatch);
    release(program.viewer);
    release(program.snapshot);
    release(program.settings);
    release(program.mouse);
    // kept: the tree is never freed; the process ends right after.
}

}  // namespace app
