// The options of the Windows host, as the command line gives them.
#pragma once

#include <cstdint>

#include "cli/option_parsing.h"

namespace hosts {

struct WindowsOptions {
    bool window = false;  // --window: start in a window instead of full screen
    int display = 0;      // --display=N: the monitor, 0 the first

    // Only the screensaver's own entry draws into another program's window.
    bool inForeignWindow() const { return false; }
};

// The window's options: their names, values, usage lines and readers.
extern const cli::OptionTable<WindowsOptions> kWindowsOptions;

}  // namespace hosts
