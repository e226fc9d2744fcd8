#include "settings/settings.h"

#include <array>

namespace settings {

namespace {

constexpr std::array<std::string_view, settingsKeyCount> keyNames{
    "errors",     "viewer_x",   "viewer_y",     "viewer_z",   "zoom",        "pitch",
    "max_flakes", "snow_speed", "branches",     "frame_rate", "frame_delay", "updown_enabled",
    "mono_color", "blinking",   "auto_orbit",   "auto_color", "title",       "password_beep",
    "app",        "win",        "command_line", "running",
};

}  // namespace

std::string_view keyName(SettingsKey key) {
    return keyNames[static_cast<size_t>(key)];
}

}  // namespace settings
