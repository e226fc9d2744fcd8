// The spine of a run: settings, run state and switches, the port dump, the
// mouse watch, the scene, and the shutdown in its fixed order.
#pragma once

#include <string>
#include <vector>

namespace settings {
struct SettingsFilePath;
}

namespace app {

// Runs the program with its own arguments and its settings in settingsFile,
// and ends the process through exitProgram.
[[noreturn]] void runProgram(const settings::SettingsFilePath& settingsFile,
                             const std::vector<char*>& arguments);

}  // namespace app
