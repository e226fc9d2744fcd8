// The settings a user changes in a settings dialog: XScreenSaver's pane, the
// Windows screensaver's dialog and the web page's form each show these, one
// control per key, in this order, with the label, range and default below.
// Everything here is read from the key table; only the choice of keys and
// their order is made here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "settings/settings.h"

namespace settings {

enum class ControlKind : uint8_t {
    Slider,    // a bounded number, from range.min to range.max
    Checkbox,  // a flag: checked is 1 ("y"), unchecked 0 ("n")
};

struct Control {
    SettingsKey key{};
    std::string_view name{};   // the key's name, as in the file and in --set
    std::string_view label{};  // plain words shown beside the control
    ControlKind kind = ControlKind::Slider;
    Bounds range{};            // a checkbox's is 0..1
    int32_t defaultValue = 0;  // what a new record holds
};

inline constexpr std::array kControlKeys{
    SettingsKey::max_flakes, SettingsKey::snow_speed,     SettingsKey::branches,
    SettingsKey::zoom,       SettingsKey::pitch,          SettingsKey::frame_delay,
    SettingsKey::frame_rate, SettingsKey::mono_color,     SettingsKey::blinking,
    SettingsKey::auto_orbit, SettingsKey::updown_enabled, SettingsKey::auto_color,
};

constexpr Control controlOf(SettingsKey key) {
    const KeyDescription& d = describe(key);
    const bool flag = d.kind == KeyKind::YesNo;
    return {.key = key,
            .name = d.name,
            .label = d.label,
            .kind = flag ? ControlKind::Checkbox : ControlKind::Slider,
            .range = flag ? Bounds{0, 1} : d.bounds.value_or(Bounds{}),
            .defaultValue = settings::defaultValue(key)};
}

inline constexpr auto kControls = [] {
    std::array<Control, kControlKeys.size()> controls{};
    for (size_t i = 0; i < kControlKeys.size(); ++i) controls[i] = controlOf(kControlKeys[i]);
    return controls;
}();

namespace detail {

// A slider needs bounds to run between; each key once.
constexpr bool controlsWellFormed() {
    for (size_t i = 0; i < kControlKeys.size(); ++i) {
        const KeyDescription& d = describe(kControlKeys[i]);
        if (d.kind != KeyKind::YesNo && !d.bounds) return false;
        if (d.kind == KeyKind::Text) return false;
        for (size_t j = 0; j < i; ++j)
            if (kControlKeys[j] == kControlKeys[i]) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::controlsWellFormed());

}  // namespace settings
