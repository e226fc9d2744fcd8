// The spine of a run: settings, run state and switches, the port dump, the
// mouse watch, the scene, and the shutdown in its fixed order.
#pragma once

#include <string>
#include <vector>

#include "settings/setting_values.h"

namespace settings {
struct SettingsFilePath;
}

namespace app {

// Runs the program with its own arguments and its settings in settingsFile,
// and ends the process through exitProgram. The settings given outright
// are put in, in their order, once the file is loaded and before the
// switches are read; like the switches' changes, they are saved at the end.
[[noreturn]] void runProgram(const settings::SettingsFilePath& settingsFile,
                             const std::vector<char*>& arguments,
                             const std::vector<settings::SettingValue>& settingValues = {});

// The run is cut off where it stands (the web page goes away) and cannot go
// on to its orderly end: what that end keeps is kept now, the changed
// settings saved and running set to n. Nothing before the settings are
// open or after the run has ended.
void keepWhatTheEndKeeps();

// The run goes on after all (the page came back from the browser's
// back-forward cache) after keepWhatTheEndKeeps: the file says again that it
// runs.
void goOnAfterKeeping();

}  // namespace app
