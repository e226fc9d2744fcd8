// The screensaver's settings dialog (yulemere.scr with no argument or /c):
// one control per setting of the settings table's list for dialogs, a
// slider with its value or a checkbox, with the table's labels and ranges;
// OK saves what changed into the screensaver's settings file, Cancel
// leaves it as it was.
#pragma once

#include <cstdint>

#include "settings/ini_file.h"

namespace hosts {

// Shows the dialog, owned by parent (0: none), until it is closed. The
// file is made with its defaults when it is missing. Returns whether OK
// saved it.
bool runSettingsDialog(uintptr_t parent, const settings::SettingsFilePath& file);

}  // namespace hosts
