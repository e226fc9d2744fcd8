/*
 * Checks the help screen by drawing it on an emulated display and reading the pixels back. The
 * fixture opens the graphics and sets up viewports, pages and viewer; its tests then draw the
 * help, whole or as single tables, or end it, and compare pixels, viewport and viewer values with
 * fixed expectations. Drawing goes to the active page, which is page 0 after the setup, so tests
 * that draw on one page read kPages[0]. The last test needs no screen: it walks the keyboard
 * groups and compares their keys with a list.
 */
#include "settings/help_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "device/draw_records.h"
#include "device/graphics_context.h"
#include "korvex/viewer.h"
#include "pc/bare_host.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "scene/scene_palette.h"
#include "settings/settings.h"
#include "support/test_machine.h"

namespace {

using settings::HelpRow;

constexpr int kWidth = 640;
constexpr int kHeight = 350;
// Start offsets of the two pages in video memory. A page takes 640 / 8 x 350 = 28000 bytes of each
// plane, less than 0x8000, so the two do not overlap.
constexpr uint16_t kPages[] = {0x0000, 0x8000};
// Last row of viewport 3; the help text is expected from row 232 down.
constexpr int kBandBottom = 230;

// The 640 x 350 two-page mode set up as start-up leaves it.
class HelpScreenTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    // Viewport 1 covers the whole screen and is selected last, so the tests start with full-screen
    // drawing and with the viewer at the zoom held in s.
    HelpScreenTest() {
        graphics.open(bgi::VGA, bgi::VGAMED);
        scene::loadScenePalette();
        graphics.defineViewport(1, 0, 0, 639, 349);
        graphics.defineViewport(3, 0, 0, 639, kBandBottom);
        graphics.enablePaging();
        graphics.resetPages();
        graphics.selectViewport(1);
        graphics.clearViewport();
        viewer.setMagnification(s.zoom);
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    }

    uint8_t pixel(uint16_t page, int x, int y) const { return machine.vga.pixel(page, x, y); }

    // Copies a page row by row into 640 x 350 = 224000 colour values, so that two drawings can be
    // compared with one ==.
    std::vector<uint8_t> pageImage(uint16_t page) const {
        std::vector<uint8_t> image;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) image.push_back(pixel(page, x, y));
        return image;
    }

    // A scene's worth of colour on both pages.
    void paintBothPages(int colour) {
        // Two toggles visit both pages and leave the active page as it was. The bars expect the
        // full-screen viewport 1 to be selected.
        for (int i = 0; i < 2; ++i) {
            graphics.toggleActivePage();
            bgi::setfillstyle(bgi::SOLID_FILL, colour);
            bgi::bar(0, 0, 639, 349);
        }
    }

    // Does not switch pages, so a test can draw twice on the same page and compare the results.
    void clearActivePage() {
        bgi::setfillstyle(bgi::SOLID_FILL, 0);
        bgi::bar(0, 0, 639, 349);
    }

    device::GraphicsContext graphics;
    korvex::Viewer viewer;
    // Default settings; the tests count on a zoom of 75.
    settings::Settings s;
};

TEST_F(HelpScreenTest, ShowHelpDrawsTheSummaryOnBothPagesBelowTheBand) {
    // Colour 9 is not a text colour, so a pixel left over from the scene makes the subset check
    // below fail.
    paintBothPages(9);
    settings::showHelp(graphics, viewer);

    const std::set<uint8_t> textColours = {0, 2, 12, 13, 15};
    for (uint16_t page : kPages) {
        SCOPED_TRACE(page);
        // A blank page would pass both row bounds, since top stays 350 and bottom -1; the count of
        // lit pixels rules that out.
        int top = kHeight, bottom = -1, lit = 0;
        std::set<uint8_t> colours;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t p = pixel(page, x, y);
                colours.insert(p);
                if (p == 0) continue;
                ++lit;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        EXPECT_GE(top, 232) << "every text at or below y 232";
        EXPECT_LT(bottom, kHeight);
        EXPECT_GT(lit, 2000);
        // std::includes needs sorted ranges, which std::set gives. It rejects foreign colours; the
        // loop after it checks that each text colour other than the background is really used.
        EXPECT_TRUE(
            std::includes(textColours.begin(), textColours.end(), colours.begin(), colours.end()))
            << "the scene is cleared away and only text colours remain";
        for (uint8_t c : {uint8_t{2}, uint8_t{12}, uint8_t{13}, uint8_t{15}})
            EXPECT_TRUE(colours.count(c)) << int(c);
    }
    EXPECT_EQ(pageImage(kPages[0]), pageImage(kPages[1]));

    EXPECT_EQ(graphics.currentIndex(), 3);
    EXPECT_EQ(device::drawWindow.bottom, kBandBottom);
    // The viewer runs at 60 while s keeps 75. Its half height is that of the band, 230 / 2 = 115,
    // and scaleY is 4 x 60 = 240.
    EXPECT_EQ(viewer.magnification(), 60.0f);
    EXPECT_EQ(viewer.halfHeight(), 115);
    EXPECT_EQ(viewer.scaleY(), 240);
    EXPECT_EQ(s.zoom, 75) << "the settings are not touched";
}

// Each table keeps to its column: the column just left of the next table
// stays blank over the rows of the tables beside it.
TEST_F(HelpScreenTest, TablesFitTheirColumns) {
    settings::drawHelp(graphics);
    struct Strip {
        int x, top, bottom;
    };
    // Column, first row and last row. The strips at 511 and 521 cover different rows, so the upper
    // and lower tables there may end at different columns. Column 639 is the screen's right edge.
    const Strip strips[] = {
        {127, 288, 349}, {241, 232, 349}, {365, 232, 349},
        {511, 232, 275}, {521, 280, 349}, {639, 232, 349},
    };
    for (const Strip& strip : strips)
        for (int y = strip.top; y <= strip.bottom; ++y)
            EXPECT_EQ(pixel(kPages[0], strip.x, y), 0) << strip.x << ", " << y;
}

TEST_F(HelpScreenTest, EndHelpClearsBothPagesAndBringsBackTheZoom) {
    struct Case {
        const char* what;
        int16_t zoomWhileShown;  // 0: no change
        int16_t expected;
    };
    const Case cases[] = {
        {"zoom unchanged", 0, 75},
        {"Z while the help shows", 61, 61},
        {"zoom set low", 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to a zoom of 75, since the case before may have left another.
        s = settings::Settings{};
        paintBothPages(9);
        settings::showHelp(graphics, viewer);
        if (c.zoomWhileShown) {
            viewer.setMagnification(c.zoomWhileShown);
            s.zoom = c.zoomWhileShown;
        }
        // In the first case the viewer stands at 60 and s at 75; in the second the zoom has
        // changed to 61 since showHelp. The zoom brought back must therefore be the one in s, not
        // the viewer's or one remembered from the start.
        settings::endHelp(graphics, viewer, s);
        for (uint16_t page : kPages)
            EXPECT_EQ(pageImage(page), std::vector<uint8_t>(kWidth * kHeight, 0)) << page;
        EXPECT_EQ(graphics.currentIndex(), 1);
        EXPECT_EQ(device::drawWindow.bottom, 349);
        EXPECT_EQ(viewer.magnification(), float(c.expected));
        // For a zoom of 61 this is 4 x 61 = 244. The half height is that of the full screen again,
        // 350 / 2 = 175.
        EXPECT_EQ(viewer.scaleY(), 4 * c.expected);
        EXPECT_EQ(viewer.halfHeight(), 175);
        EXPECT_EQ(graphics.activePage(), graphics.visualPage());
    }
}

// A table drawn by drawHelpTable matches the same texts printed where the
// layout puts them: key at x, separator at x + 23 and description at x + 35,
// or a lone description at x + 29; 12 pixels a row, 4 for a gap.
TEST_F(HelpScreenTest, TableRowsLandWhereTheLayoutPutsThem) {
    struct Print {
        int16_t x, y, colour;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<HelpRow> rows;
        std::vector<Print> expected;
    };
    // A null key ends a table. An empty key cannot do so, because a row of empty strings is a gap.
    const HelpRow end = {nullptr, nullptr, nullptr};
    // With the table at 100, 40 the second row lands at 40 + 12 = 52, and a row after a gap at 40
    // + 12 + 4 = 56. A lone description starts at 100 + 29 = 129.
    const Case cases[] = {
        {"separated rows",
         {{"  U", "-", "Move Up"}, {" F5", "-", "Less Delay"}, end},
         {{100, 40, 13, "  U"},
          {123, 40, 2, "-"},
          {135, 40, 12, "Move Up"},
          {100, 52, 13, " F5"},
          {123, 52, 2, "-"},
          {135, 52, 12, "Less Delay"}}},
        {"no separator",
         {{"-Fn", "", "Run at frame rate: n/sec"}, end},
         {{100, 40, 13, "-Fn"}, {129, 40, 12, "Run at frame rate: n/sec"}}},
        {"a gap moves the next row by 4",
         {{"  Z", "-", "Zoom In"}, {"", "", ""}, {" F3", "-", "Look Down"}, end},
         {{100, 40, 13, "  Z"},
          {123, 40, 2, "-"},
          {135, 40, 12, "Zoom In"},
          {100, 56, 13, " F3"},
          {123, 56, 2, "-"},
          {135, 56, 12, "Look Down"}}},
        {"nothing after the end",
         {{"  T", "-", "New Tree"}, end, {"  J", "-", "Fewer Branches"}},
         {{100, 40, 13, "  T"}, {123, 40, 2, "-"}, {135, 40, 12, "New Tree"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearActivePage();
        settings::drawHelpTable(graphics, 100, 40, 13, 2, 12, c.rows.data());
        // The image is taken before the page is wiped, because the reference texts are printed on
        // the same page.
        std::vector<uint8_t> drawn = pageImage(kPages[0]);
        clearActivePage();
        for (const Print& p : c.expected) graphics.printAt(p.x, p.y, p.colour, "%s", p.text);
        EXPECT_EQ(drawn, pageImage(kPages[0]));
    }
}

TEST_F(HelpScreenTest, TheSmallSquareIsDrawn) {
    clearActivePage();
    // The space after \xFE also ends the hex escape, which would take in a following hex digit.
    const HelpRow rows[] = {{" \xFE ", "", ""}, {nullptr, nullptr, nullptr}};
    settings::drawHelpTable(graphics, 15, 245, 13, 2, 12, rows);
    // Counts pixels of the key colour in a box 25 wide and 15 high at the print position; each
    // comparison adds 0 or 1.
    int lit = 0;
    for (int y = 245; y < 260; ++y)
        for (int x = 15; x < 40; ++x) lit += pixel(kPages[0], x, y) == 13;
    EXPECT_GT(lit, 0);
    EXPECT_GT(bgi::textwidth("\xFE"), 0);
}

}  // namespace

// The groups a host offers as controls hold each documented key once: every
// command but H and Q, which have F1 and ESC beside them.
TEST(HelpGroupsTest, EveryCommandKeyButHAndQOnceInANamedGroup) {
    // A multiset keeps duplicates, so a key listed in two groups fails the comparison; a set would
    // hide it.
    std::multiset<std::string> keys;
    for (const settings::HelpGroup& group : settings::keyboardHelpGroups()) {
        EXPECT_NE(std::string(group.name), "");
        for (const HelpRow* row = group.rows; row->key != nullptr; ++row) {
            std::string key = row->key;
            // Strips the padding in front: "  U" becomes "U". For an empty or blank key
            // find_first_not_of gives npos, the erase empties the string and the row is skipped.
            key.erase(0, key.find_first_not_of(' '));
            if (!key.empty()) keys.insert(key);
        }
    }
    const std::multiset<std::string> documented = {
        "A", "B", "C", "D",  "F",  "J",  "K",  "L",  "M",  "N",  "R",  "S",   "T",  "U",
        "W", "X", "Z", "F1", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "ESC"};
    EXPECT_EQ(keys, documented);
    EXPECT_EQ(settings::keyboardHelpGroups().size(), 7u);
}
