/*
 * Builds the table that ties each settings key to its name, its field in Settings and its limits,
 * and checks it while compiling. The entries are constants, wellFormed runs over them inside a
 * static_assert, and keyTable hands the finished table out by reference, so nothing is set up at
 * run time and no call order matters. An entry that breaks a rule stops the build instead of
 * misreading a setting later. The loops in SettingsFile run over kKeyTable in settings.h, so an
 * edit made here alone does not reach them.
 */
#include "settings/settings.h"

namespace settings {

namespace {

using K = SettingsKey;

// An entry's position must equal its key's enum value: zoom is the fifth entry and has value 4.
// Members left out keep the defaults of KeyDescription, so an entry without a kind is Text, with
// no field and no bounds. The designated initializers must follow the order in which the struct
// declares its members.
constexpr std::array<KeyDescription, settingsKeyCount> kKeys{{
    {.key = K::errors, .name = "errors", .comment = "Most recent error encountered"},
    {.key = K::viewer_x,
     .name = "viewer_x",
     .comment = "Viewer position",
     .kind = KeyKind::Long,
     .longField = &Settings::viewer_x},
    {.key = K::viewer_y,
     .name = "viewer_y",
     .kind = KeyKind::Long,
     .longField = &Settings::viewer_y},
    {.key = K::viewer_z,
     .name = "viewer_z",
     .kind = KeyKind::Long,
     .longField = &Settings::viewer_z},
    {.key = K::zoom,
     .name = "zoom",
     .comment = "Viewing magnification",
     .kind = KeyKind::Int,
     .intField = &Settings::zoom,
     .bounds = Bounds{20, 200}},
    // kept: the pitch is read and bounded as a 32-bit number but saved through
    // the 16-bit writer; its range fits in 16 bits (checked below).
    {.key = K::pitch,
     .name = "pitch",
     .comment = "Vertical viewing pitch",
     .kind = KeyKind::Long,
     .longField = &Settings::pitch,
     .bounds = Bounds{0, 5000},
     .savedAs16Bits = true},
    {.key = K::max_flakes,
     .name = "max_flakes",
     .comment = "Maximum available snowflakes",
     .kind = KeyKind::Int,
     .intField = &Settings::max_flakes,
     .bounds = Bounds{200, 2000}},
    {.key = K::snow_speed,
     .name = "snow_speed",
     .comment = "Snow speed",
     .kind = KeyKind::Int,
     .intField = &Settings::snow_speed,
     .bounds = Bounds{50, 320}},
    {.key = K::branches,
     .name = "branches",
     .comment = "Tree branches (divided by 3)",
     .kind = KeyKind::Int,
     .intField = &Settings::branches,
     .bounds = Bounds{14, 50}},
    {.key = K::frame_rate,
     .name = "frame_rate",
     .comment = "Frame rate",
     .kind = KeyKind::Int,
     .intField = &Settings::frame_rate,
     .bounds = Bounds{5, 60}},
    {.key = K::frame_delay,
     .name = "frame_delay",
     .comment = "Frame delay value",
     .kind = KeyKind::Int,
     .intField = &Settings::frame_delay,
     .bounds = Bounds{0, 20}},
    {.key = K::updown_enabled,
     .name = "updown_enabled",
     .comment = "Up-Down enabled",
     .kind = KeyKind::YesNo,
     .intField = &Settings::updown_enabled},
    {.key = K::mono_color,
     .name = "mono_color",
     .comment = "Mono-Colored lights",
     .kind = KeyKind::YesNo,
     .intField = &Settings::mono_color},
    {.key = K::blinking,
     .name = "blinking",
     .comment = "Blinking",
     .kind = KeyKind::YesNo,
     .intField = &Settings::blinking},
    {.key = K::auto_orbit,
     .name = "auto_orbit",
     .comment = "Automatic orbiting",
     .kind = KeyKind::YesNo,
     .intField = &Settings::auto_orbit},
    {.key = K::auto_color,
     .name = "auto_color",
     .comment = "Automatic color changes",
     .kind = KeyKind::YesNo,
     .intField = &Settings::auto_color},
    {.key = K::title,
     .name = "title",
     .comment = "Show opening title screen",
     .kind = KeyKind::YesNo,
     .intField = &Settings::title},
    // kept: the keys below belong to the file's documented content and are
    // written into every default file; the program never reads them, and
    // writes only running.
    {.key = K::password_beep,
     .name = "password_beep",
     .separatorAbove = true,
     .comment = "Password alarm -- (y or n)",
     .defaultText = "y"},
    {.key = K::app,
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
    {.key = K::win, .name = "win", .defaultText = "Example Window Title1,Example Title2"},
    {.key = K::command_line,
     .name = "command_line",
     .separatorAbove = true,
     .notice = "; The settings shown below after the \"command_line\" keyword are\n"
               "; appended to the default options used by the Windows Control Panel\n"
               "; launcher and are ignored when using the program in DOS.\n"
               ";\n"
               "; When running in DOS, indicate options on the command line, or by\n"
               "; setting the INI variables listed above.\n",
     .section = "win_settings"},
    {.key = K::running, .name = "running", .defaultText = "n"},
}};

// Absent bounds give false, and the test for them comes first so that an empty optional is not
// dereferenced. 0 to 5000 passes; a maximum of 40000 fails, being above 32767.
constexpr bool fitsIn16Bits(const std::optional<Bounds>& bounds) {
    return bounds && bounds->min >= INT16_MIN && bounds->max <= INT16_MAX;
}

// Each entry at its key's index, with the field its kind needs and no other,
// and bounds that the kind's clamp and writer can hold.
constexpr bool wellFormed(const std::array<KeyDescription, settingsKeyCount>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyDescription& d = keys[i];
        // Matching key to index also rules out duplicates and swapped entries. If the table has
        // fewer entries than its size, the rest are value-initialized and their empty names fail
        // here.
        if (static_cast<size_t>(d.key) != i || d.name.empty()) return false;
        const bool usesLong = d.kind == KeyKind::Long;
        const bool usesInt = d.kind == KeyKind::Int || d.kind == KeyKind::YesNo;
        // Comparing truth values catches a needless field as well as an absent one: a YesNo entry
        // with longField set gives true against false and is rejected. Text needs both pointers
        // null.
        if ((d.longField != nullptr) != usesLong || (d.intField != nullptr) != usesInt)
            return false;
        if (d.bounds && d.bounds->min > d.bounds->max) return false;
        // A flag has its own clamp to 0 or 1, and a Text key has no number to limit.
        if (d.bounds && d.kind != KeyKind::Long && d.kind != KeyKind::Int) return false;
        // Bounds are stored as 32-bit numbers but narrowed for clampInt, where 40000 would turn
        // into -25536. An Int key may also go without bounds, since its field cannot exceed 16
        // bits.
        if (d.kind == KeyKind::Int && d.bounds && !fitsIn16Bits(d.bounds)) return false;
        // Here bounds are required: the field is 32 bits wide, and an unlimited 70000 cast for
        // writeInt would be saved as 4464.
        if (d.savedAs16Bits && (d.kind != KeyKind::Long || !fitsIn16Bits(d.bounds))) return false;
        // Numbers and flags take their defaults from the member initializers of Settings, so a
        // text here would be a second, competing default. A Text key may leave it empty, as errors
        // does.
        if (d.kind != KeyKind::Text && !d.defaultText.empty()) return false;
    }
    return true;
}
static_assert(wellFormed(kKeys));

}  // namespace

// The reference is to a constant with static storage, so it stays valid for the whole run and can
// be kept without copying.
const std::array<KeyDescription, settingsKeyCount>& keyTable() {
    return kKeys;
}

}  // namespace settings
