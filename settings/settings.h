// The user-adjustable values of the program (one live record, and a snapshot
// of the values as they were read from the settings file), and the table of
// the settings file's keys that describes each of them once: its name, its
// comment in the default file, its field, its bounds and how it is read and
// written. Field names are the keys of the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// A flag holds 0 (off, "n" in the file) or 1 (on, "y").
using Flag = int16_t;

struct Settings {
    int32_t viewer_x = 5400;
    int32_t viewer_y = 3600;
    int32_t viewer_z = 5400;
    int16_t zoom = 75;
    int32_t pitch = 2000;  // height of the point on the tree's axis that the viewer looks at
    int16_t max_flakes = 2000;
    int16_t snow_speed = 120;
    int16_t branches = 20;  // the tree's branches divided by 3
    int16_t frame_rate = 20;
    int16_t frame_delay = 8;  // extra milliseconds per frame
    Flag updown_enabled = 1;
    Flag mono_color = 0;
    Flag blinking = 1;
    Flag auto_orbit = 1;
    Flag auto_color = 1;
    Flag title = 1;

    void setDefaults() { *this = Settings{}; }

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The keys of the settings file, by index into the key table.
enum class SettingsKey : int16_t {
    errors,
    viewer_x,
    viewer_y,
    viewer_z,
    zoom,
    pitch,
    max_flakes,
    snow_speed,
    branches,
    frame_rate,
    frame_delay,
    updown_enabled,
    mono_color,
    blinking,
    auto_orbit,
    auto_color,
    title,
    password_beep,
    app,
    win,
    command_line,
    running,
};

inline constexpr int settingsKeyCount = 22;

// Permitted range of a field, applied when the settings are loaded.
struct Bounds {
    int32_t min;
    int32_t max;
};

// How a key's value is read, bounded and written, and how the default file
// gives it.
enum class KeyKind : uint8_t {
    Text,   // no field: the default file gives a fixed text; never loaded or saved
    Long,   // a 32-bit field: readLong, clampLong, writeLong
    Int,    // a 16-bit field: readInt, clampInt, writeInt
    YesNo,  // a flag: readYesNo, clampFlag, writeYesNo; y or n in the file
};

// One key of the settings file: everything the default file, load, the
// bounding and save need to know of it. The keys stand in the default file
// in table order, which is also the order in which load asks for them.
struct KeyDescription {
    SettingsKey key{};
    std::string_view name{};  // as it stands in the file
    // The default file's lines above the key: a separator line, a notice
    // framed by separator lines, then a section line, each when given.
    bool separatorAbove = false;
    std::string_view notice{};  // whole comment lines, each ending in "\n"
    std::string_view section{};
    // The comment line above the key line, without its "; " and without the
    // range that the default file adds for a bounded number or a flag.
    std::string_view comment{};
    KeyKind kind = KeyKind::Text;
    int32_t Settings::*longField = nullptr;  // KeyKind::Long
    int16_t Settings::*intField = nullptr;   // KeyKind::Int and KeyKind::YesNo
    std::optional<Bounds> bounds{};          // numbers only; none: not bounded
    bool savedAs16Bits = false;              // a 32-bit field saved through writeInt
    std::string_view defaultText{};          // KeyKind::Text
};

// Every key of the settings file, in SettingsKey order (which is file order).
const std::array<KeyDescription, settingsKeyCount>& keyTable();

inline const KeyDescription& describe(SettingsKey key) {
    return keyTable()[static_cast<size_t>(key)];
}

// The key's name as it stands in the file.
inline std::string_view keyName(SettingsKey key) {
    return describe(key).name;
}

}  // namespace settings
