/*
 * Pins down the settings record, its key table and the dialog controls against literal values, so
 * that a change to one of them has to be made here too. The first tests look at the record alone:
 * defaults, field widths, reset and comparison. The later ones tie key names to key numbers, and
 * then follow each control through its key to the record field it changes.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "settings/setting_controls.h"

namespace settings {
namespace {

TEST(Settings, NewRecordHoldsTheDefaultsInFieldOrder) {
    const Settings s;
    // Gathering the fields into one vector, the two-byte ones widened, lets a single comparison
    // cover them, and a mismatch prints both whole lists.
    const std::vector<int32_t> fields{s.viewer_x,   s.viewer_y,    s.viewer_z,       s.zoom,
                                      s.pitch,      s.max_flakes,  s.snow_speed,     s.branches,
                                      s.frame_rate, s.frame_delay, s.updown_enabled, s.mono_color,
                                      s.blinking,   s.auto_orbit,  s.auto_color,     s.title};
    EXPECT_EQ(fields, (std::vector<int32_t>{5400, 3600, 5400, 75, 2000, 2000, 120, 20, 20, 8, 1, 0,
                                            1, 1, 1, 1}));
    // The default of 2000 is also the upper bound, so lowering that bound alone fails here.
    EXPECT_EQ(s.max_flakes, boundsOf(SettingsKey::max_flakes).max);
}

TEST(Settings, FieldWidths) {
    // Checked at compile time: a field of another width stops the build instead of failing a run.
    static_assert(sizeof(Settings::viewer_x) == 4 && sizeof(Settings::pitch) == 4);
    static_assert(sizeof(Settings::zoom) == 2 && sizeof(Settings::frame_delay) == 2);
    static_assert(sizeof(Settings::title) == 2);
}

TEST(Settings, SetDefaultsRestoresEveryField) {
    Settings s;
    // Each value differs from its default (3600, 0 and 8), so a field that the reset missed would
    // show.
    s.viewer_y = -1;
    s.mono_color = 1;
    s.frame_delay = 0;
    s.setDefaults();
    EXPECT_EQ(s, Settings{});
}

TEST(Settings, ACopyDiffersInExactlyTheFieldThatChanged) {
    Settings live;
    const Settings snapshot = live;
    EXPECT_EQ(live, snapshot);
    live.branches = 21;
    EXPECT_NE(live, snapshot);
    // Only branches is put back, so equality here shows that no other field had changed.
    live.branches = snapshot.branches;
    EXPECT_EQ(live, snapshot);
}

TEST(Settings, KeyTableNamesEveryKeyInIndexOrder) {
    EXPECT_EQ(keyName(SettingsKey::errors), "errors");
    EXPECT_EQ(keyName(SettingsKey::viewer_x), "viewer_x");
    EXPECT_EQ(keyName(SettingsKey::frame_delay), "frame_delay");
    EXPECT_EQ(keyName(SettingsKey::title), "title");
    EXPECT_EQ(keyName(SettingsKey::password_beep), "password_beep");
    EXPECT_EQ(keyName(SettingsKey::command_line), "command_line");
    EXPECT_EQ(keyName(SettingsKey::running), "running");
    // Ties the count to the enum: running must stay the last key.
    EXPECT_EQ(int(SettingsKey::running), kSettingsKeyCount - 1);
}

// The controls of the settings dialogs, as a user meets them: the keys they
// change, the plain words beside them, and the values they run between and
// start at, which must be those that load keeps and a new record holds.
TEST(Settings, ControlsShowTheScreensaverSettingsWithTheirBoundsAndDefaults) {
    struct Expected {
        std::string_view name;
        std::string_view label;
        ControlKind kind;
        int32_t min, max, initial;
    };
    const std::vector<Expected> expected{
        {"max_flakes", "Most snowflakes", ControlKind::Slider, 200, 2000, 2000},
        {"snow_speed", "Snow speed", ControlKind::Slider, 50, 320, 120},
        {"branches", "Rings of branches", ControlKind::Slider, 14, 50, 20},
        {"zoom", "Zoom", ControlKind::Slider, 20, 200, 75},
        {"pitch", "Height looked at", ControlKind::Slider, 0, 5000, 2000},
        {"frame_delay", "Pause after each frame (ms)", ControlKind::Slider, 0, 20, 8},
        {"frame_rate", "Least frame rate for thicker snow", ControlKind::Slider, 5, 60, 20},
        {"mono_color", "All bulbs in one colour", ControlKind::Checkbox, 0, 1, 0},
        {"blinking", "Blinking bulbs", ControlKind::Checkbox, 0, 1, 1},
        {"auto_orbit", "Automatic orbiting", ControlKind::Checkbox, 0, 1, 1},
        {"updown_enabled", "Rise and sink while orbiting", ControlKind::Checkbox, 0, 1, 1},
        {"auto_color", "Automatic light changes", ControlKind::Checkbox, 0, 1, 1},
    };
    // Must stop the test on a mismatch, since the loop indexes kControls by the length of
    // expected.
    ASSERT_EQ(kControls.size(), expected.size());
    const Settings defaults;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Control& c = kControls[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.name, keyName(c.key));
        EXPECT_EQ(c.label, e.label);
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(c.range.min, e.min);
        EXPECT_EQ(c.range.max, e.max);
        EXPECT_EQ(c.defaultValue, e.initial);
        const KeyDescription& d = describe(c.key);
        // Fields come in two widths and a pointer to member has one type, so a description offers
        // two pointers. When longField is null, intField is followed unchecked, so each control's
        // key needs a record field.
        const int32_t field = d.longField != nullptr ? defaults.*d.longField : defaults.*d.intField;
        EXPECT_EQ(c.defaultValue, field);
    }
}

}  // namespace
}  // namespace settings
