// The options of the Windows host, as the command line gives them.
#pragma once

#include <cstdint>

#include "cli/option_parsing.h"

namespace hosts {

// Where the picture is drawn: a window of the program's own, the
// screensaver's over every monitor, or the screensaver's preview inside
// the window that Windows' dialog gives.
enum class PictureWindow {
    Own,
    Screensaver,  // ends on a key, a click or a move of the mouse
    Preview,      // a child of previewParent, ending with it
};

struct WindowsOptions {
    bool window = false;  // --window: start in a window instead of full screen
    int display = 0;      // --display=N: the monitor, 0 the first
    // Set by the screensaver's entry, never by an option.
    PictureWindow pictureWindow = PictureWindow::Own;
    uintptr_t previewParent = 0;  // the parent window's handle, with Preview
    uintptr_t endEvent = 0;       // an event's handle: the run ends once it is set (0: none)
};

// The window's options: their names, values, usage lines and readers.
extern const cli::OptionTable<WindowsOptions> kWindowsOptions;

}  // namespace hosts
