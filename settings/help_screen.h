// The help screen: a command summary in the lower part of both pages while
// the scene goes on animating in the band above it.
#pragma once

#include <cstdint>
#include <span>

namespace device {
class GraphicsContext;
}
namespace korvex {
class Viewer;
}

namespace settings {

struct Settings;

// One line of a help table. A table ends with a row whose key label is null;
// a row whose key label is empty draws nothing and makes a small gap.
struct HelpRow {
    const char* key;
    const char* separator;
    const char* description;
};

// One table of the keyboard commands: the commands that belong together,
// and the name a host gives the group when it offers them in its own way
// (the web page's touch controls). The help screen draws no names.
struct HelpGroup {
    const char* name;
    const HelpRow* rows;
};

// The keyboard tables in the order the help screen draws them.
std::span<const HelpGroup> keyboardHelpGroups();

// The magnification that frames the scene in the band.
inline constexpr int16_t kHelpMagnification = 60;

// Colours of the help texts, entries of the scene's palette.
inline constexpr int16_t kHelpKeyColour = 13;
inline constexpr int16_t kHelpSeparatorColour = 2;
inline constexpr int16_t kHelpDescriptionColour = 12;
inline constexpr int16_t kHelpHeadingColour = 15;

// Draws the help on both pages, confines the scene to the band above it and
// sets the viewer's magnification for the smaller band.
void showHelp(device::GraphicsContext& graphics, korvex::Viewer& viewer);
// Gives the scene the whole screen again, clears both pages, and brings the
// magnification back to the zoom setting.
void endHelp(device::GraphicsContext& graphics, korvex::Viewer& viewer, const Settings& settings);
// The headings, the tables and the closing texts, on the active page.
void drawHelp(device::GraphicsContext& graphics);
// One table from (x, y) down: key label, then separator and description.
void drawHelpTable(device::GraphicsContext& graphics, int16_t x, int16_t y, int16_t keyColour,
                   int16_t separatorColour, int16_t descriptionColour, const HelpRow* rows);

}  // namespace settings
