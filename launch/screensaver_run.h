// A screensaver run (--root, --window-id) shows what the screensaver's
// settings dialog shows. XScreenSaver's dialog passes a setting only when it
// differs from the dialog's default (a checkbox left on, the frame rate at 20
// pass nothing), so the run must not take those settings from a file that
// an earlier run wrote.
#pragma once

#include <string>
#include <vector>

namespace launch {

// The switches that put the settings the dialog controls (frame rate,
// orbiting, rising and sinking, light changes) at the program's defaults.
// They go ahead of the run's own switches, which, coming later, win.
std::vector<std::string> screensaverDefaultSwitches();

}  // namespace launch
