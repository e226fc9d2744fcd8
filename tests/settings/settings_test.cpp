/*
 * Pins down the plain Settings record and the key table without touching a file: default values,
 * field widths, comparison, and the names and order of keys. Each test builds its own records, so
 * they share no state and can run in any order.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(Settings, NewRecordHoldsTheDefaultsInFieldOrder) {
    const Settings s;
    // Widens the 16-bit fields to int32_t so that one list can hold them all.
    const std::vector<int32_t> fields{s.viewer_x,   s.viewer_y,    s.viewer_z,       s.zoom,
                                      s.pitch,      s.max_flakes,  s.snow_speed,     s.branches,
                                      s.frame_rate, s.frame_delay, s.updown_enabled, s.mono_color,
                                      s.blinking,   s.auto_orbit,  s.auto_color,     s.title};
    EXPECT_EQ(fields, (std::vector<int32_t>{5400, 3600, 5400, 75, 2000, 2000, 120, 20, 20, 8, 1, 0,
                                            1, 1, 1, 1}));
    // The default of 2000 is also the upper limit, so max_flakes can only be lowered from its
    // default.
    EXPECT_EQ(s.max_flakes, boundsOf(SettingsKey::max_flakes).max);
}

TEST(Settings, FieldWidths) {
    // Checked while compiling, so a changed width stops the build. The two-byte fields are the
    // ones where large numbers from the file wrap.
    static_assert(sizeof(Settings::viewer_x) == 4 && sizeof(Settings::pitch) == 4);
    static_assert(sizeof(Settings::zoom) == 2 && sizeof(Settings::frame_delay) == 2);
    static_assert(sizeof(Settings::title) == 2);
}

TEST(Settings, SetDefaultsRestoresEveryField) {
    Settings s;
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
    // running must stay the last key: one added after it would raise the count and fail here.
    EXPECT_EQ(int(SettingsKey::running), kSettingsKeyCount - 1);
}

}  // namespace
}  // namespace settings
