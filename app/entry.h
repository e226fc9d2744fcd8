// The spine of a run: settings, run state and switches, the port dump, the
// mouse watch, the scene, and the shutdown in its fixed order.
#pragma once

#include <string>
#include <vector>

namespace app {

// Runs the program started under programPath (the directory of its settings
// file) with its own arguments, and ends the process through exitProgram.
[[noreturn]] void runProgram(const std::string& programPath, const std::vector<char*>& arguments);

}  // namespace app
