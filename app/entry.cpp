#include "app/entry.h"

#include <cstdio>

#include "app/exit_program.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "app/run_state.h"
#include "app/scene_startup.h"
#include "app/switches.h"
#include "device/mouse.h"
#include "device/start_failure.h"
#include "pc/graphics.h"
#include "pc/runtime.h"
#include "settings/settings_file.h"

namespace app {

namespace {

using settings::SettingsKey;

// Builds the settings record, its snapshot and the settings file, marks the
// run as active (which writes the default file when there is none) and
// loads the settings.
void openSettings(const settings::SettingsFilePath& settingsFile) {
    build(program.settings);
    build(program.snapshot);
    settings::SettingsFile& file =
        build(program.settingsFile, settingsFile, *program.settings, *program.snapshot);
    file.writeYesNo(SettingsKey::running, 1);
    file.load();
}

// With -M: the mouse, and where it stands now as the unmoved position.
void prepareMouse() {
    device::Mouse& mouse = build(program.mouse);
    mouse.reset();
    if (mouse.present != 0) {
        mouse.readState();
        mouse.takeReference();
    }
}

// The changed settings, with the viewer's position as it stands once the
// main loop has placed it.
void saveSettings() {
    program.settingsFile->setViewer(program.viewerPlaced ? program.viewer : nullptr);
    program.settingsFile->save();
}

[[noreturn]] void shutDown() {
    bgi::closegraph();
    saveSettings();
    freeAtOrderlyEnd();
    dos::delay(300);
    exitProgram("");
}

}  // namespace

void runProgram(const settings::SettingsFilePath& settingsFile, const std::vector<char*>& arguments,
                const std::vector<settings::SettingValue>& settingValues) {
    device::setStartFailureHandler(failStart);
    openSettings(settingsFile);
    for (const settings::SettingValue& value : settingValues)
        settings::assign(*program.settings, value);
    program.runState = initialRunState();
    bool portDump = readSwitches(arguments, *program.settings, program.runState);
    // After the switches, so that -F takes effect in this run.
    program.runState.framesPerCheck = framesPerCheck(program.settings->frame_rate);

    if (program.runState.watchPorts) {
        program.activityWatch.loadPortTable();
        if (portDump) {
            for (uint16_t base : program.activityWatch.portTable()) std::printf("%x\n", base);
            exitProgram("");
        }
    }
    if (program.runState.watchMouse) prepareMouse();
    startScene();
    runMainLoop();
    shutDown();
}

void keepWhatTheEndKeeps() {
    if (program.settingsFile == nullptr || program.settings == nullptr) return;
    saveSettings();
    program.settingsFile->writeYesNo(SettingsKey::running, 0);
}

void goOnAfterKeeping() {
    if (program.settingsFile == nullptr || program.settings == nullptr) return;
    program.settingsFile->writeYesNo(SettingsKey::running, 1);
}

}  // namespace app
