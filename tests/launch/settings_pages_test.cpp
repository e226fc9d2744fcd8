// The pages the build writes from the settings table: the manual's list of
// the settings and XScreenSaver's controls, held against the table itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/setting_controls.h"
#include "settings/setting_values.h"
#include "support/files.h"

namespace {

std::string builtPage(const char* name) {
    return test_support::readFile(std::filesystem::path(YULEMERE_BUILD_DIR) / name)
        .value_or("<missing>");
}

// The text as the manual writes it: each minus sign as \-.
std::string roff(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

TEST(SettingsPages, TheManualListsEverySettingWithWhatItTakesAndItsDefault) {
    const std::string manual = builtPage("yulemere.6");
    for (const settings::KeyDescription& d : settings::kKeyTable) {
        if (d.kind == settings::KeyKind::Text) continue;
        const bool flag = d.kind == settings::KeyKind::YesNo;
        const std::string takes =
            !flag && !d.bounds ? "a whole number" : settings::valuesTaken(d.key);
        const int32_t initial = settings::defaultValue(d.key);
        const std::string shown = flag ? (initial != 0 ? "y" : "n") : std::to_string(initial);
        const std::string entry = ".TP\n.BR " + std::string(d.name) + " \"=" + roff(takes) +
                                  "\"\n\\&" + std::string(d.label) + " (default " + roff(shown) +
                                  ").\n";
        EXPECT_NE(manual.find(entry), std::string::npos) << entry;
    }
    EXPECT_EQ(manual.find("The settings' list goes here"), std::string::npos);
}

// The element of the page that starts with start, to its end.
std::string element(const std::string& page, const std::string& start) {
    const size_t at = page.find(start);
    if (at == std::string::npos) return "";
    return page.substr(at, page.find("/>", at) + 2 - at);
}

// Each control of the settings dialogs' list, in its order, as XScreenSaver
// reads it: a slider's range and default, a checkbox's one form that differs
// from the default.
TEST(SettingsPages, XScreenSaversPaneHasEveryControlWithItsRangeAndDefault) {
    const std::string pane = builtPage("yulemere.xml");
    size_t previous = 0;
    for (const settings::Control& c : settings::kControls) {
        const std::string name(c.name);
        const bool slider = c.kind == settings::ControlKind::Slider;
        const std::string start = (slider ? "<number id=\"" : "<boolean id=\"") + name + "\"";
        const std::string control = element(pane, start);
        ASSERT_FALSE(control.empty()) << start;
        std::vector<std::string> attributes{"_label=\"" + std::string(c.label) + "\""};
        if (slider) {
            attributes.insert(
                attributes.end(),
                {"arg=\"--set=" + name + " %\"", "low=\"" + std::to_string(c.range.min) + "\"",
                 "high=\"" + std::to_string(c.range.max) + "\"",
                 "default=\"" + std::to_string(c.defaultValue) + "\""});
        } else {
            attributes.push_back(c.defaultValue != 0 ? "arg-unset=\"--set=" + name + "=n\""
                                                     : "arg-set=\"--set=" + name + "=y\"");
        }
        for (const std::string& attribute : attributes)
            EXPECT_NE(control.find(attribute), std::string::npos) << control << ": " << attribute;
        EXPECT_GT(pane.find(start), previous) << name << " out of the list's order";
        previous = pane.find(start);
    }
    EXPECT_EQ(pane.find("The settings' controls go here"), std::string::npos);
}

}  // namespace
