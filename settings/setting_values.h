// A setting given outright, as "KEY=VALUE" (the --set option): the key as
// in the settings file, a number inside the bounds that load keeps it in, or
// y or n for a flag. Anything else is refused with one line that names the
// key and what it takes, so that nothing is run with a value load would
// have changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "settings/settings.h"

namespace settings {

struct SettingValue {
    SettingsKey key{};
    int32_t value = 0;  // a flag as 0 or 1

    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};

// The value "KEY=VALUE" gives, or why it is refused ("snow_speed: 999 is
// outside 50..320").
std::variant<SettingValue, std::string> parseSettingValue(std::string_view text);

// What a key takes, as the refusals and the usage text say it: "50..320",
// "y or n", or the whole 32-bit range for an unbounded position.
std::string valuesTaken(SettingsKey key);

// The value put into the field the key names (its value: fieldValue in
// settings.h).
void assign(Settings& settings, const SettingValue& setting);

}  // namespace settings
