/*
 * Checks how a KEY=VALUE text becomes a setting. parseSettingValue answers with a variant, a
 * SettingValue when the text is accepted and a message when it is refused, and the first two tests
 * run a table of texts through either side. The third takes assign and fieldValue over kKeyTable
 * itself, so a key added to the table is tested without a new case here.
 */
#include "settings/setting_values.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace settings {
namespace {

TEST(SettingValues, AValueInsideTheLoadsBoundsIsTaken) {
    struct Case {
        std::string text;
        SettingsKey key;
        int32_t value;
    };
    // Both ends of a range belong to it, as 320 shows for snow_speed. A leading zero keeps the
    // number decimal: 020 is 20, not the octal 16.
    for (const Case& c : {
             Case{"snow_speed=50", SettingsKey::snow_speed, 50},
             Case{"snow_speed=320", SettingsKey::snow_speed, 320},
             Case{"pitch=0", SettingsKey::pitch, 0},
             Case{"frame_delay=020", SettingsKey::frame_delay, 20},
             Case{"viewer_x=-2147483648", SettingsKey::viewer_x, INT32_MIN},
             Case{"viewer_y=2147483647", SettingsKey::viewer_y, INT32_MAX},
             Case{"mono_color=y", SettingsKey::mono_color, 1},
             Case{"title=n", SettingsKey::title, 0},
         }) {
        auto parsed = parseSettingValue(c.text);
        // The streamed text is evaluated only when the check fails; on an accepted value
        // std::get<std::string> would throw.
        ASSERT_TRUE(std::holds_alternative<SettingValue>(parsed))
            << c.text << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<SettingValue>(parsed), (SettingValue{c.key, c.value})) << c.text;
    }
}

// Each refusal is one line that names the key and what it takes; the keys
// that are no setting (errors, running and the screen savers' keys) are
// refused as unknown.
TEST(SettingValues, EveryOtherTextIsRefusedWithTheKeyAndItsRange) {
    struct Case {
        std::string text, message;
    };
    // A minus and digits make a number however long it is, so -1 and a value too big for 64 bits
    // are refused for their range. A plus, a blank, a lone minus or 0x makes the text no number,
    // and a key must match in case.
    for (const Case& c : {
             Case{"snow_speed=999", "snow_speed: 999 is outside 50..320"},
             Case{"snow_speed=49", "snow_speed: 49 is outside 50..320"},
             Case{"zoom=201", "zoom: 201 is outside 20..200"},
             Case{"pitch=-1", "pitch: -1 is outside 0..5000"},
             Case{"max_flakes=99999999999999999999",
                  "max_flakes: 99999999999999999999 is outside "
                  "200..2000"},
             Case{"viewer_x=2147483648", "viewer_x: 2147483648 is outside -2147483648..2147483647"},
             Case{"zoom=fast", "zoom: 'fast' is not a number in 20..200"},
             Case{"zoom=", "zoom: '' is not a number in 20..200"},
             Case{"zoom=+75", "zoom: '+75' is not a number in 20..200"},
             Case{"zoom= 75", "zoom: ' 75' is not a number in 20..200"},
             Case{"zoom=-", "zoom: '-' is not a number in 20..200"},
             Case{"zoom=0x20", "zoom: '0x20' is not a number in 20..200"},
             Case{"blinking=yes", "blinking: 'yes' is not y or n"},
             Case{"blinking=1", "blinking: '1' is not y or n"},
             Case{"zoom", "zoom: needs a value, 20..200, as in zoom=VALUE"},
             Case{"snowspeed=100", "no such setting: 'snowspeed'"},
             Case{"Zoom=75", "no such setting: 'Zoom'"},
             Case{"running=y", "no such setting: 'running'"},
             Case{"errors=x", "no such setting: 'errors'"},
             Case{"=5", "no such setting: ''"},
         }) {
        auto parsed = parseSettingValue(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        EXPECT_EQ(std::get<std::string>(parsed), c.message) << c.text;
    }
}

TEST(SettingValues, AValueGoesIntoItsFieldAndNoOther) {
    for (const KeyDescription& d : kKeyTable) {
        if (d.kind == KeyKind::Text) continue;
        SCOPED_TRACE(d.name);
        // The value must differ from the default, or an assign that did nothing would pass: zoom,
        // in 20..200, gets 21 against its default of 75.
        const int32_t value = d.kind == KeyKind::YesNo ? 1 - defaultValue(d.key)
                              : d.bounds               ? d.bounds->min + 1
                                                       : -123456;
        Settings s;
        assign(s, {d.key, value});
        EXPECT_EQ(fieldValue(s, d.key), value);
        assign(s, {d.key, defaultValue(d.key)});
        // With the default put back, equality with a fresh Settings shows that neither assign
        // touched another field.
        EXPECT_EQ(s, Settings{});
    }
}

}  // namespace
}  // namespace settings
