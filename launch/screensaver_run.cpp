/*
 * Copies the key and default value of each entry in settings::kControls, in table order, into a
 * new list.
 */
#include "launch/screensaver_run.h"

#include "settings/setting_controls.h"

namespace launch {

std::vector<settings::SettingValue> screensaverDefaults() {
    std::vector<settings::SettingValue> defaults;
    for (const settings::Control& control : settings::kControls)
        defaults.push_back({control.key, control.defaultValue});
    return defaults;
}

}  // namespace launch
