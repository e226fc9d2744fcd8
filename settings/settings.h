// The user-adjustable values of the program: one live record, and a snapshot
// of the values as they were read from the settings file. Field names are the
// keys of the settings file.
#pragma once

#include <cstdint>
#include <string_view>

namespace settings {

// Permitted range of a field, applied when the settings are loaded.
template <typename T>
struct Bounds {
    T min;
    T max;
};

inline constexpr Bounds<int16_t> zoomBounds{20, 200};
inline constexpr Bounds<int32_t> pitchBounds{0, 5000};
inline constexpr Bounds<int16_t> maxFlakesBounds{200, 2000};
inline constexpr Bounds<int16_t> snowSpeedBounds{50, 320};
inline constexpr Bounds<int16_t> branchesBounds{14, 50};
inline constexpr Bounds<int16_t> frameRateBounds{5, 60};
inline constexpr Bounds<int16_t> frameDelayBounds{0, 20};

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

// The key's name as it stands in the file.
std::string_view keyName(SettingsKey key);

}  // namespace settings
