// A screensaver run (--root, --window-id) shows what the screensaver's
// settings dialog shows. XScreenSaver's dialog passes a setting only when it
// differs from the dialog's default (a checkbox left on, a slider at its
// default pass nothing), so the run must not take those settings from a
// file that an earlier run wrote.
#pragma once

#include <vector>

#include "settings/setting_values.h"

namespace launch {

// Every setting the dialog controls at the program's default. They go ahead
// of the run's own --set values and switches, which, coming later, win.
std::vector<settings::SettingValue> screensaverDefaults();

}  // namespace launch
