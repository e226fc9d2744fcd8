// The user-adjustable values of the program (one live record, and a snapshot
// of the values as they were read from the settings file), and the table of
// the settings file's keys that describes each of them once: its name, its
// comment in the default file, its label in a settings dialog, its field, its
// bounds and how it is read and written. Field names are the keys of the
// settings file.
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
    // What the setting does, in the plain words a settings dialog shows
    // beside its control; every key with a field has one.
    std::string_view label{};
    KeyKind kind = KeyKind::Text;
    int32_t Settings::*longField = nullptr;  // KeyKind::Long
    int16_t Settings::*intField = nullptr;   // KeyKind::Int and KeyKind::YesNo
    std::optional<Bounds> bounds{};          // numbers only; none: not bounded
    bool savedAs16Bits = false;              // a 32-bit field saved through writeInt
    std::string_view defaultText{};          // KeyKind::Text
};

// Every key of the settings file, in SettingsKey order (which is file order).
inline constexpr auto kKeyTable = std::to_array<KeyDescription>({
    {.key = SettingsKey::errors, .name = "errors", .comment = "Most recent error encountered"},
    {.key = SettingsKey::viewer_x,
     .name = "viewer_x",
     .comment = "Viewer position",
     .label = "Viewer's place, x",
     .kind = KeyKind::Long,
     .longField = &Settings::viewer_x},
    {.key = SettingsKey::viewer_y,
     .name = "viewer_y",
     .label = "Viewer's height",
     .kind = KeyKind::Long,
     .longField = &Settings::viewer_y},
    {.key = SettingsKey::viewer_z,
     .name = "viewer_z",
     .label = "Viewer's place, z",
     .kind = KeyKind::Long,
     .longField = &Settings::viewer_z},
    {.key = SettingsKey::zoom,
     .name = "zoom",
     .comment = "Viewing magnification",
     .label = "Zoom",
     .kind = KeyKind::Int,
     .intField = &Settings::zoom,
     .bounds = Bounds{20, 200}},
    // kept: the pitch is read and bounded as a 32-bit number but saved through
    // the 16-bit writer; its range fits in 16 bits (checked below).
    {.key = SettingsKey::pitch,
     .name = "pitch",
     .comment = "Vertical viewing pitch",
     .label = "Height looked at",
     .kind = KeyKind::Long,
     .longField = &Settings::pitch,
     .bounds = Bounds{0, 5000},
     .savedAs16Bits = true},
    {.key = SettingsKey::max_flakes,
     .name = "max_flakes",
     .comment = "Maximum available snowflakes",
     .label = "Most snowflakes",
     .kind = KeyKind::Int,
     .intField = &Settings::max_flakes,
     .bounds = Bounds{200, 2000}},
    {.key = SettingsKey::snow_speed,
     .name = "snow_speed",
     .comment = "Snow speed",
     .label = "Snow speed",
     .kind = KeyKind::Int,
     .intField = &Settings::snow_speed,
     .bounds = Bounds{50, 320}},
    {.key = SettingsKey::branches,
     .name = "branches",
     .comment = "Tree branches (divided by 3)",
     .label = "Rings of branches",
     .kind = KeyKind::Int,
     .intField = &Settings::branches,
     .bounds = Bounds{14, 50}},
    {.key = SettingsKey::frame_rate,
     .name = "frame_rate",
     .comment = "Frame rate",
     .label = "Least frame rate for thicker snow",
     .kind = KeyKind::Int,
     .intField = &Settings::frame_rate,
     .bounds = Bounds{5, 60}},
    {.key = SettingsKey::frame_delay,
     .name = "frame_delay",
     .comment = "Frame delay value",
     .label = "Pause after each frame (ms)",
     .kind = KeyKind::Int,
     .intField = &Settings::frame_delay,
     .bounds = Bounds{0, 20}},
    {.key = SettingsKey::updown_enabled,
     .name = "updown_enabled",
     .comment = "Up-Down enabled",
     .label = "Rise and sink while orbiting",
     .kind = KeyKind::YesNo,
     .intField = &Settings::updown_enabled},
    {.key = SettingsKey::mono_color,
     .name = "mono_color",
     .comment = "Mono-Colored lights",
     .label = "All bulbs in one colour",
     .kind = KeyKind::YesNo,
     .intField = &Settings::mono_color},
    {.key = SettingsKey::blinking,
     .name = "blinking",
     .comment = "Blinking",
     .label = "Blinking bulbs",
     .kind = KeyKind::YesNo,
     .intField = &Settings::blinking},
    {.key = SettingsKey::auto_orbit,
     .name = "auto_orbit",
     .comment = "Automatic orbiting",
     .label = "Automatic orbiting",
     .kind = KeyKind::YesNo,
     .intField = &Settings::auto_orbit},
    {.key = SettingsKey::auto_color,
     .name = "auto_color",
     .comment = "Automatic color changes",
     .label = "Automatic light changes",
     .kind = KeyKind::YesNo,
     .intField = &Settings::auto_color},
    {.key = SettingsKey::title,
     .name = "title",
     .comment = "Show opening title screen",
     .label = "Opening title",
     .kind = KeyKind::YesNo,
     .intField = &Settings::title},
    // kept: the keys below belong to the file's documented content and are
    // written into every default file; the program never reads them, and
    // writes only running.
    {.key = SettingsKey::password_beep,
     .name = "password_beep",
     .separatorAbove = true,
     .comment = "Password alarm -- (y or n)",
     .defaultText = "y"},
    {.key = SettingsKey::app,
     .name = "app",
     .separatorAbove = true,
     .notice = "; Both the DOS and Windows screen savers will avoid activation if\n"
               "; any of the programs listed after the \"app\" keyword are currently\n"
               "; running.  The programs may be listed with or without an extension.\n"
               ";\n"
               "; The Windows screen saver will not start if any window is active\n"
               "; whose title is listed after the: \"win\" keyword.\n",
     .section = "disturb_not",
     .defaultText = "example1.exe,example2"},
    {.key = SettingsKey::win, .name = "win", .defaultText = "Example Window Title1,Example Title2"},
    {.key = SettingsKey::command_line,
     .name = "command_line",
     .separatorAbove = true,
     .notice = "; The settings shown below after the \"command_line\" keyword are\n"
               "; appended to the default options used by the Windows Control Panel\n"
               "; launcher and are ignored when using the program in DOS.\n"
               ";\n"
               "; When running in DOS, indicate options on the command line, or by\n"
               "; setting the INI variables listed above.\n",
     .section = "win_settings"},
    {.key = SettingsKey::running, .name = "running", .defaultText = "n"},
});

// How many keys the file has: the table's rows.
inline constexpr int kSettingsKeyCount = int(kKeyTable.size());

namespace detail {

constexpr bool fitsIn16Bits(const std::optional<Bounds>& bounds) {
    return bounds && bounds->min >= INT16_MIN && bounds->max <= INT16_MAX;
}

// Each entry at its key's index, with the field its kind needs and no other,
// and bounds that the kind's clamp and writer can hold.
template <size_t count>
constexpr bool wellFormed(const std::array<KeyDescription, count>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyDescription& d = keys[i];
        if (size_t(d.key) != i || d.name.empty()) return false;
        const bool usesLong = d.kind == KeyKind::Long;
        const bool usesInt = d.kind == KeyKind::Int || d.kind == KeyKind::YesNo;
        if ((d.longField != nullptr) != usesLong || (d.intField != nullptr) != usesInt)
            return false;
        if (d.bounds && d.bounds->min > d.bounds->max) return false;
        if (d.bounds && d.kind != KeyKind::Long && d.kind != KeyKind::Int) return false;
        if (d.kind == KeyKind::Int && d.bounds && !fitsIn16Bits(d.bounds)) return false;
        if (d.savedAs16Bits && (d.kind != KeyKind::Long || !fitsIn16Bits(d.bounds))) return false;
        if (d.kind != KeyKind::Text && !d.defaultText.empty()) return false;
        if ((d.kind == KeyKind::Text) != d.label.empty()) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::wellFormed(kKeyTable));

constexpr const KeyDescription& describe(SettingsKey key) {
    return kKeyTable[size_t(key)];
}

// The bounds load applies to a bounded key.
constexpr const Bounds& boundsOf(SettingsKey key) {
    return *describe(key).bounds;
}

// The key's name as it stands in the file.
constexpr std::string_view keyName(SettingsKey key) {
    return describe(key).name;
}

// The value the key's field holds in a record (a flag as 0 or 1); a key
// without a field has none.
constexpr int32_t fieldValue(const Settings& settings, SettingsKey key) {
    const KeyDescription& d = describe(key);
    if (d.longField != nullptr) return settings.*d.longField;
    if (d.intField != nullptr) return settings.*d.intField;
    return 0;
}

// The value a new record holds in the key's field.
constexpr int32_t defaultValue(SettingsKey key) {
    return fieldValue(Settings{}, key);
}

}  // namespace settings
