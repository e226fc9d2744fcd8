/*
 * Turns a KEY=VALUE text into a checked key and number, and stores such a pair in a Settings
 * record. The key table drives both steps: parsing finds the key's row, takes its range from there
 * and refuses what falls outside, and assign then writes through the row's field pointer without
 * checking again.
 */
#include "settings/setting_values.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace settings {

namespace {

// The match is exact, case included, unlike IniFile::matchKey. Text keys have no field to set, so
// "running" is refused just as an unknown name is.
const KeyDescription* findSetting(std::string_view name) {
    const auto* found = std::find_if(kKeyTable.begin(), kKeyTable.end(), [name](const auto& d) {
        return d.name == name && d.kind != KeyKind::Text;
    });
    return found == kKeyTable.end() ? nullptr : found;
}

// An unbounded Int key gets the 16-bit range, which keeps the narrowing in assign lossless.
Bounds rangeOf(const KeyDescription& d) {
    if (d.bounds) return *d.bounds;
    if (d.kind == KeyKind::Int) return {INT16_MIN, INT16_MAX};
    return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
}

// A decimal number with an optional minus sign; nothing for any other text.
// Too many digits for 64 bits reads as the nearest end, which no range holds.
std::optional<int64_t> decimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Capping at 2^40 on each digit keeps the next multiplication by 10 from overflowing, yet
        // stays beyond any 32-bit range, so the caller's range test still refuses it.
        magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), int64_t(1) << 40);
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace

std::string valuesTaken(SettingsKey key) {
    const KeyDescription& d = describe(key);
    if (d.kind == KeyKind::YesNo) return "y or n";
    const Bounds range = rangeOf(d);
    return std::to_string(range.min) + ".." + std::to_string(range.max);
}

std::variant<SettingValue, std::string> parseSettingValue(std::string_view text) {
    // Only the first "=" splits: "zoom=7=5" gives the value "7=5", refused as not a number.
    const size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const KeyDescription* d = findSetting(name);
    if (d == nullptr) return "no such setting: '" + std::string(name) + "'";
    const std::string prefix = std::string(name) + ": ";
    if (equals == std::string_view::npos)
        return prefix + "needs a value, " + valuesTaken(d->key) + ", as in " + std::string(name) +
               "=VALUE";
    const std::string_view given = text.substr(equals + 1);
    if (d->kind == KeyKind::YesNo) {
        if (given == "y" || given == "n") return SettingValue{d->key, given == "y" ? 1 : 0};
        return prefix + "'" + std::string(given) + "' is not y or n";
    }
    const Bounds range = rangeOf(*d);
    const std::optional<int64_t> number = decimal(given);
    if (!number)
        return prefix + "'" + std::string(given) + "' is not a number in " + valuesTaken(d->key);
    if (*number < range.min || *number > range.max)
        return prefix + std::string(given) + " is outside " + valuesTaken(d->key);
    return SettingValue{d->key, int32_t(*number)};
}

// A Text key has neither field, so the record stays unchanged.
void assign(Settings& settings, const SettingValue& setting) {
    const KeyDescription& d = describe(setting.key);
    if (d.longField != nullptr) settings.*d.longField = setting.value;
    if (d.intField != nullptr) settings.*d.intField = int16_t(setting.value);
}

}  // namespace settings
