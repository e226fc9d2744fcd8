/*
 * Writes the default settings out as switches, so that they can lead a run's command line.
 */
#include "launch/screensaver_run.h"

#include "settings/settings.h"

namespace launch {

namespace {

// A flag that is on gives "-A", one that is off "-A0".
std::string flagSwitch(const char* name, settings::Flag on) {
    return std::string(name) + (on != 0 ? "" : "0");
}

}  // namespace

std::vector<std::string> screensaverDefaultSwitches() {
    const settings::Settings defaults;
    return {"-F" + std::to_string(defaults.frame_rate), flagSwitch("-A", defaults.auto_orbit),
            flagSwitch("-U", defaults.updown_enabled), flagSwitch("-C", defaults.auto_color)};
}

}  // namespace launch
