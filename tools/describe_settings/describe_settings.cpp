// Writes a page that lists the settings, from its template and the settings
// table, at build time: XScreenSaver's description of the program (a
// control for each setting of the screensaver's pane) and the manual (the
// list of the settings --set takes). The template's one marker line is
// replaced by the list; everything else is copied as it stands.
//   describe_settings xscreensaver|manual TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "settings/setting_controls.h"
#include "settings/setting_values.h"

namespace {

using settings::Control;
using settings::ControlKind;

constexpr std::string_view kXScreenSaverMarker = "  <!-- The settings' controls go here. -->";
constexpr std::string_view kManualMarker = ".\\\" The settings' list goes here.";

std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// The dialog passes a setting only when it differs from its default, which
// is the program's: a slider passes --set=KEY and its value as the next
// argument (the dialog reads a value back only when it stands on its own),
// a box on by default only its off form, a box off by default only its on
// form.
std::string xscreensaverControls() {
    std::string lines;
    for (const Control& c : settings::kControls) {
        const std::string name(c.name), label = xmlEscaped(c.label);
        if (c.kind == ControlKind::Slider) {
            const std::string low = std::to_string(c.range.min), high = std::to_string(c.range.max);
            lines += "  <number id=\"" + name + "\" type=\"slider\" arg=\"--set=" + name +
                     " %\"\n          _label=\"" + label + "\" _low-label=\"" + low +
                     "\" _high-label=\"" + high + "\"\n          low=\"" + low + "\" high=\"" +
                     high + "\" default=\"" + std::to_string(c.defaultValue) + "\"/>\n";
        } else if (c.defaultValue != 0) {
            lines += "  <boolean id=\"" + name + "\" _label=\"" + label +
                     "\" arg-unset=\"--set=" + name + "=n\"/>\n";
        } else {
            lines += "  <boolean id=\"" + name + "\" _label=\"" + label +
                     "\" arg-set=\"--set=" + name + "=y\"/>\n";
        }
    }
    return lines;
}

// Text for the body of a man(7) page: a minus sign is \-, and a line never
// begins with a control character.
std::string roff(std::string_view text) {
    std::string escaped = "\\&";
    for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

std::string manualList() {
    std::string lines = ".RS\n";
    for (const settings::KeyDescription& d : settings::kKeyTable) {
        if (d.kind == settings::KeyKind::Text) continue;
        const int32_t initial = settings::defaultValue(d.key);
        const bool flag = d.kind == settings::KeyKind::YesNo;
        const std::string takes = flag       ? "y or n"
                                  : d.bounds ? settings::valuesTaken(d.key)
                                             : "a whole number";
        const std::string shown = flag ? (initial != 0 ? "y" : "n") : std::to_string(initial);
        lines += ".TP\n.BR " + std::string(d.name) + " \"=" + roff(takes).substr(2) + "\"\n" +
                 roff(d.label) + " (default " + roff(shown).substr(2) + ").\n";
    }
    return lines + ".RE\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view page = argc == 4 ? argv[1] : "";
    if (page != "xscreensaver" && page != "manual") {
        std::fputs("usage: describe_settings xscreensaver|manual TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "describe_settings: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string_view marker = page == "manual" ? kManualMarker : kXScreenSaverMarker;
    std::ostringstream out;
    std::string line;
    int markers = 0;
    while (std::getline(in, line)) {
        if (line == marker) {
            out << (page == "manual" ? manualList() : xscreensaverControls());
            ++markers;
        } else {
            out << line << '\n';
        }
    }
    if (markers != 1) {
        std::fprintf(stderr, "describe_settings: %s has %d lines '%s', not one\n", argv[2], markers,
                     std::string(marker).c_str());
        return 1;
    }
    std::ofstream file(argv[3], std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "describe_settings: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
