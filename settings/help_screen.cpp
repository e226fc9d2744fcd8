/*
 * Draws a summary of the keys and options from constant tables of rows, at fixed screen positions.
 * showHelp and endHelp bracket the time the summary is up: the first puts the text on both pages
 * and then narrows the viewport, the second widens the viewport and then clears both pages.
 * Nothing here redraws the text in between, so it lasts only while other drawing keeps off it.
 * drawHelp places the tables and drawHelpTable turns their rows into text, while
 * keyboardHelpGroups hands the same keyboard tables to other callers.
 */
#include "settings/help_screen.h"

#include <iterator>

#include "device/graphics_context.h"
#include "device/viewports.h"
#include "korvex/viewer.h"
#include "pc/graphics.h"
#include "settings/program_title.h"
#include "settings/settings.h"

namespace settings {

namespace {

// The null key stops the loop in drawHelpTable. Tables are passed as bare pointers without a
// length, so each one must end with this row or the loop would read past its array.
constexpr HelpRow kEnd = {nullptr, nullptr, nullptr};
// The key is empty but not null, so the loop carries on past it.
constexpr HelpRow kGap = {"", "", ""};

// Key labels are three characters wide; the small square is the PC
// character set's 0xFE.
constexpr HelpRow kCommandLineRows[] = {
    {"-Fn", "", "Run at frame rate: n/sec"},
    {" \xFE ", "", "See program MANUAL for others"},
    kEnd,
};

constexpr HelpRow kMoveRows[] = {
    {"  U", "-", "Move Up"},     {"  D", "-", "Move Down"},    kGap,
    {"  C", "-", "Move Closer"}, {"  F", "-", "Move Farther"}, kEnd,
};
constexpr HelpRow kViewRows[] = {
    {"  Z", "-", "Zoom In"},   {"  W", "-", "Zoom Out"}, kGap,
    {" F3", "-", "Look Down"}, {" F4", "-", "Look Up"},  kEnd,
};
constexpr HelpRow kSnowRows[] = {
    {"  A", "-", "Add Snow"},
    {"  R", "-", "Reduce Snow"},
    {"  S", "-", "Snow Faster"},
    {"  X", "-", "Snow Slower"},
    kEnd,
};
constexpr HelpRow kProgramRows[] = {
    {" F5", "-", "Less Delay"},  {" F6", "-", "More Delay"},   kGap,
    {" F1", "-", "Help Window"}, {"ESC", "-", "Quit Program"}, kEnd,
};
constexpr HelpRow kLightRows[] = {
    {"  N", "-", "New Bulb Colors"},
    {"  M", "-", "Colors Mono/Mixed"},
    {"  B", "-", "Blinking On/Off"},
    {"  L", "-", "Lights On/Off"},
    kEnd,
};
constexpr HelpRow kStarRows[] = {
    {" F7", "-", "Change Star Color"}, {" F8", "-", "Tree Star On/Off"}, kGap,
    {" F9", "-", "Auto-Color On/Off"}, {"F10", "-", "Display Settings"}, kEnd,
};
constexpr HelpRow kTreeRows[] = {
    {"  T", "-", "New Tree"},
    {"  J", "-", "Fewer Branches"},
    {"  K", "-", "More Branches"},
    kEnd,
};

// drawHelp pairs these with kKeyboardTablePlaces by index, so a group that is moved here must have
// its place moved too.
constexpr HelpGroup kKeyboardGroups[] = {
    {"Move", kMoveRows},    {"View", kViewRows}, {"Snow", kSnowRows}, {"Delay", kProgramRows},
    {"Lights", kLightRows}, {"Star", kStarRows}, {"Tree", kTreeRows},
};

struct TablePlace {
    int16_t x;
    int16_t y;
};

// Where each of kKeyboardGroups stands, in the same order.
constexpr TablePlace kKeyboardTablePlaces[] = {
    {9, 288}, {128, 288}, {242, 232}, {242, 288}, {366, 232}, {366, 288}, {512, 232},
};
// Catches a group without a place or a place without a group, but not a difference in order.
static_assert(std::size(kKeyboardTablePlaces) == std::size(kKeyboardGroups));

struct PlacedText {
    int16_t x;
    int16_t y;
    int16_t colour;
    const char* text;
};

// Drawn in array order, which the second entry relies on: its "ESC" must come after the full line
// to show in the key colour. Its x is 36 pixels past 524, the room taken by "Press ".
constexpr PlacedText kClosingTexts[] = {
    {524, 280, kHelpDescriptionColour, "Press ESC to end"},
    {560, 280, kHelpKeyColour, "ESC"},  // over the word in the line before
    {524, 292, kHelpDescriptionColour, "this Help screen."},
    {522, 316, kHelpHeadingColour, kProgramTitle},
    {527, 328, kHelpSeparatorColour, "Command Summary"},
};

// Offsets from a table's x of the separator and of the description, and of
// the description of a row without a separator.
constexpr int16_t kSeparatorOffset = 23;
// For a table at x = 242 the separator stands at 265 and the description at 277.
constexpr int16_t kDescriptionOffset = 35;
constexpr int16_t kLoneDescriptionOffset = 29;
constexpr int16_t kRowHeight = 12;
constexpr int16_t kGapLift = 8;  // a gap row moves on by 12 - 8 = 4 pixels

void print(device::GraphicsContext& graphics, int16_t x, int16_t y, int16_t colour,
           const char* text) {
    // The text goes in as an argument and not as the format, so a percent sign in a label would
    // print as it is.
    graphics.printAt(x, y, colour, "%s", text);
}

}  // namespace

std::span<const HelpGroup> keyboardHelpGroups() {
    // The span views a constant array with static storage, so it stays valid for the whole run.
    return kKeyboardGroups;
}

void showHelp(device::GraphicsContext& graphics, korvex::Viewer& viewer) {
    graphics.onBothPages([&] {
        graphics.fillViewport(device::kSceneViewport, 0);
        drawHelp(graphics);
    });
    // Selected only after both pages have their text, which lies outside this band.
    graphics.selectViewport(device::kHelpSceneViewport);
    viewer.setMagnification(kHelpMagnification);
}

void endHelp(device::GraphicsContext& graphics, korvex::Viewer& viewer, const Settings& settings) {
    graphics.selectViewport(device::kSceneViewport);
    graphics.onBothPages([&] { graphics.fillViewport(device::kSceneViewport, 0); });
    // Taken from the settings and not from a value saved by showHelp, so the two functions share
    // no state.
    viewer.setMagnification(settings.zoom);
}

void drawHelp(device::GraphicsContext& graphics) {
    // Set once for all the texts below; the fixed positions and row height count on this small
    // font.
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    print(graphics, 10, 232, kHelpHeadingColour, "Command Line Options");
    drawHelpTable(graphics, 15, 245, kHelpKeyColour, kHelpSeparatorColour, kHelpDescriptionColour,
                  kCommandLineRows);
    print(graphics, 10, 275, kHelpHeadingColour, "Keyboard Commands");
    for (size_t i = 0; i < std::size(kKeyboardGroups); ++i)
        drawHelpTable(graphics, kKeyboardTablePlaces[i].x, kKeyboardTablePlaces[i].y,
                      kHelpKeyColour, kHelpSeparatorColour, kHelpDescriptionColour,
                      kKeyboardGroups[i].rows);
    for (const PlacedText& text : kClosingTexts)
        print(graphics, text.x, text.y, text.colour, text.text);
}

void drawHelpTable(device::GraphicsContext& graphics, int16_t x, int16_t y, int16_t keyColour,
                   int16_t separatorColour, int16_t descriptionColour, const HelpRow* rows) {
    // The null test comes first because the body reads key[0].
    for (const HelpRow* row = rows; row->key != nullptr; ++row) {
        if (row->key[0] == '\0') {
            // Combined with the step at the end of the loop, a gap moves down 4 pixels: the Move
            // table has rows at 288 and 300, the gap at 312, then rows at 316 and 328.
            y = int16_t(y - kGapLift);
        } else {
            print(graphics, x, y, keyColour, row->key);
            // Without a separator the description moves 6 pixels left, to offset 29 instead of 35.
            if (row->separator[0] != '\0') {
                print(graphics, int16_t(x + kSeparatorOffset), y, separatorColour, row->separator);
                print(graphics, int16_t(x + kDescriptionOffset), y, descriptionColour,
                      row->description);
            } else {
                print(graphics, int16_t(x + kLoneDescriptionOffset), y, descriptionColour,
                      row->description);
            }
        }
        y = int16_t(y + kRowHeight);
    }
}

}  // namespace settings
