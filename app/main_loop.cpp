#include "app/main_loop.h"

#include "app/command_handler.h"
#include "app/exit_program.h"
#include "app/keyboard_reader.h"
#include "app/program.h"
#include "app/scene_startup.h"
#include "app/status_line.h"
#include "device/activity_watch.h"
#include "device/graphics_context.h"
#include "device/plotting.h"
#include "device/stopwatch.h"
#include "device/wrapping.h"
#include "korvex/viewer.h"
#include "pc/dos.h"
#include "pc/runtime.h"
#include "scene/camera_motion.h"
#include "scene/random.h"
#include "scene/snow_field.h"
#include "scene/tree.h"
#include "settings/help_screen.h"
#include "settings/settings.h"

namespace app {

namespace {

constexpr double kCheckSeconds = 5.0;
constexpr int16_t kRestFramesBase = 150, kRestFramesSpread = 100;
constexpr int16_t kLightChangeBase = 150, kLightChangeSpread = 100;
constexpr int16_t kLightChangeKinds = 3;
// How the viewer steps in towards the tree and down while the help screen
// confines the scene to the band above it.
constexpr int32_t kHelpForward = 180, kHelpLower = 395;

int16_t decremented(int16_t value) {
    return device::wrapSub16(value, 1);
}

scene::TreeLights treeLights() {
    return {program.runState.lightsOn != 0, program.runState.starOn != 0,
            program.settings->blinking != 0};
}

void drawScene() {
    program.snowField->draw();
    program.tree->draw(treeLights());
}

void aimViewer() {
    program.viewer->aim();
    program.viewer->buildMatrix();
}

// The viewer steps forward and down by the given amounts (negative: back
// and up) and looks at the tree again.
void moveViewerForHelp(int32_t forward, int32_t lower) {
    korvex::Viewer& viewer = *program.viewer;
    viewer.moveForward(forward);
    viewer.lower(lower);
    viewer.setTarget(0.0, double(program.settings->pitch), 0.0);
    aimViewer();
}

void eraseStatusTexts() {
    StatusLine& status = program.statusLine;
    if (status.messageCountdown != 0) status.eraseMessage();
    if (status.panelCountdown != 0) status.erasePanel();  // its countdown keeps running
}

void openOrCloseHelp(LoopFlags& loop) {
    if (loop.helpRequested == 1 && loop.helpShowing == 0) {
        eraseStatusTexts();
        settings::showHelp(*program.graphics, *program.viewer);
        loop.helpShowing = 1;
        loop.quitRequested = 0;
        moveViewerForHelp(kHelpForward, kHelpLower);
        program.tree->projectOnBothPages();
        loop.helpRequested = 0;
    } else if (loop.quitRequested == 1 && loop.helpShowing == 1) {
        eraseStatusTexts();
        settings::endHelp(*program.graphics, *program.viewer, *program.settings);
        loop.helpShowing = 0;
        loop.quitRequested = 0;
        moveViewerForHelp(-kHelpForward, -kHelpLower);
        program.tree->projectOnBothPages();
        loop.helpRequested = 0;
    }
}

// Every framesPerCheck frames: when those frames took under five seconds,
// the machine draws faster than frame_rate and the snow thickens.
void checkSnowDensity() {
    RunState& run = program.runState;
    run.frameCount = device::wrapAdd(run.frameCount, 1);
    if (run.frameCount != run.framesPerCheck) return;
    device::Stopwatch& stopwatch = *program.stopwatch;
    stopwatch.stop();
    double seconds = stopwatch.seconds();
    scene::SnowField& snow = *program.snowField;
    if (seconds < kCheckSeconds && snow.count() < program.settings->max_flakes) snow.addFlakes();
    stopwatch.clear();
    stopwatch.start();
    run.frameCount = 0;
}

// After a rest the camera starts a move of its own. With auto_orbit off the
// user wants a still camera: the rest never runs out.
void startCameraMove() {
    scene::CameraMotion& camera = *program.cameraMotion;
    if (camera.active() != 0 || program.settings->auto_orbit == 0) return;
    RunState& run = program.runState;
    run.cameraIdleCountdown = decremented(run.cameraIdleCountdown);
    if (run.cameraIdleCountdown != 0) return;
    run.cameraIdleCountdown = int16_t(kRestFramesBase + scene::randomBelow(kRestFramesSpread));
    camera.startMove(program.settings->updown_enabled != 0);
}

// While auto_color is on, the lights change by themselves now and then, never
// the same kind of change twice in a row.
void changeLights(int16_t& lastAutoChange) {
    settings::Settings& s = *program.settings;
    if (s.auto_color != 1) return;
    RunState& run = program.runState;
    run.autoColorCountdown = decremented(run.autoColorCountdown);
    if (run.autoColorCountdown != 0) return;
    run.autoColorCountdown = int16_t(kLightChangeBase + scene::randomBelow(kLightChangeSpread));
    int16_t kind = 0;
    do {
        kind = scene::randomBelow(kLightChangeKinds);
    } while (kind == lastAutoChange);
    lastAutoChange = kind;
    scene::Tree& tree = *program.tree;
    switch (kind) {
        case 0:
            tree.newLightColours(s.mono_color != 0);
            break;
        case 1:
            s.blinking = s.blinking ? 0 : 1;
            if (s.blinking) tree.resetBlinking();
            break;
        default:
            s.mono_color = s.mono_color ? 0 : 1;
            tree.newLightColours(s.mono_color != 0);
            break;
    }
}

}  // namespace

bool MainLoop::finished() {
    const LoopFlags& loop = flags_;
    if (loop.quitRequested == 1) return true;
    // The window closed or a signal: an orderly end, as ESC.
    if (dos::quitRequested()) return true;
    const RunState& run = program.runState;
    device::WatchFlags flags{run.watchPorts != 0, run.watchMouse != 0, run.motionGrace};
    int16_t activity = program.activityWatch.checkActivity(flags, program.mouse);
    if (activity == device::activity::kSerialOverrun) exitProgram("");
    return activity != device::activity::kNone;
}

void MainLoop::runFrame() {
    LoopFlags& loop = flags_;
    device::GraphicsContext& graphics = *program.graphics;
    scene::SnowField& snow = *program.snowField;
    scene::Tree& tree = *program.tree;
    StatusLine& status = program.statusLine;
    settings::Settings& s = *program.settings;
    RunState& run = program.runState;

    loop.viewChanged = 0;
    graphics.toggleActivePage();  // the hidden page, drawn two frames ago
    snow.erase();
    tree.eraseBox();
    if (status.messageCountdown != 0) {
        status.messageCountdown = decremented(status.messageCountdown);
        if (status.messageCountdown == 0) status.eraseMessage();
    }
    Command command = nextCommand();
    if (command != Command::noCommand) {
        if (status.messageCountdown != 0) status.eraseMessage();
        handleCommand(command, loop);
    }
    if (loop.viewChanged == 1) aimViewer();
    openOrCloseHelp(loop);

    snow.fall(s.snow_speed);
    pollPorts();
    program.cameraMotion->step(s.updown_enabled != 0, run.orbitScale);
    snow.draw();
    pollPorts();
    tree.draw(treeLights());  // over the snow
    pollPorts();
    graphics.toggleVisualPage();
    device::resetGraphicsRegisters();

    checkSnowDensity();
    startCameraMove();
    if (status.panelCountdown != 0) {
        status.panelCountdown = decremented(status.panelCountdown);
        if (status.panelCountdown == 0) {
            status.erasePanel();
            discardWaitingKeys();
        }
    }
    changeLights(lastAutoChange_);
    pollPorts();
    if (s.frame_delay != 0) dos::delay(uint16_t(s.frame_delay));
    pollPorts();
    if (run.motionGrace != 0) run.motionGrace = decremented(run.motionGrace);
}

void pollPorts() {
    program.activityWatch.pollPorts(program.runState.watchPorts != 0);
}

void MainLoop::start() {
    settings::Settings& s = *program.settings;
    device::GraphicsContext& graphics = *program.graphics;

    korvex::Viewer& viewer = *program.viewer;
    viewer.setPosition(double(s.viewer_x), double(s.viewer_y), double(s.viewer_z));
    program.viewerPlaced = true;
    viewer.setTarget(0.0, double(s.pitch), 0.0);
    aimViewer();

    // The first frame on both pages; drawing ends on the page it started on.
    graphics.toggleActivePage();
    drawScene();
    graphics.toggleActivePage();
    drawScene();

    program.stopwatch->clear();
    program.stopwatch->start();
    if (titleThisRun() && program.statusLine.showHint()) flags_.quitRequested = 1;
}

void runMainLoop() {
    MainLoop loop;
    loop.start();
    while (!loop.finished()) loop.runFrame();
}

}  // namespace app
