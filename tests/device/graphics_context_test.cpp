/*
 * Checks how the graphics context opens a mode, switches pages, selects viewports and clears or
 * prints text boxes. The context keeps two parties in step: the graphics library, and the global
 * records drawTarget, drawWindow and markerWindow that the program's own plotting routines read.
 * The tests therefore compare the records and also draw through the library, then read the page
 * back. Calls have an order: open comes before enablePaging, paging must be on before the page
 * toggles act, and a viewport is defined before it is selected. A failed open goes to a
 * replaceable handler, which receives a code.
 */
#include "device/graphics_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/start_failure.h"
#include "device_fixture.h"

namespace {

using device::GraphicsContext;
using device_test::DeviceTest;
using device_test::kPage0;
using device_test::kPage1;

using Context = DeviceTest;

void expectWindow(const device::WindowBounds& w, int l, int t, int r, int b) {
    EXPECT_EQ(w.left, l);
    EXPECT_EQ(w.top, t);
    EXPECT_EQ(w.right, r);
    EXPECT_EQ(w.bottom, b);
}

TEST_F(Context, OpeningTwoPageModePublishesRecords) {
    GraphicsContext fresh;
    // Wrong values go in first, because the fixture has already opened this mode and the records
    // could otherwise be right without the second open.
    device::drawTarget = {0x1234, 7};
    fresh.open(bgi::VGA, bgi::VGAMED);
    EXPECT_EQ(fresh.isOpen(), 1);
    EXPECT_EQ(fresh.pageCount(), 2);
    EXPECT_EQ(fresh.pagingEnabled(), 0);
    EXPECT_EQ(device::aspectFactors.xAspect, 7750);
    EXPECT_EQ(device::aspectFactors.yAspect, 10000);
    expectWindow(device::drawWindow, 0, 0, 639, 349);
    // markerWindow lies one pixel inside drawWindow on each side, so a cross whose centre passes
    // the test keeps its arms within the viewport.
    expectWindow(device::markerWindow, 1, 1, 638, 348);
    EXPECT_EQ(device::drawTarget.segment, 0xA000);
    EXPECT_EQ(device::drawTarget.offset, 0);
    EXPECT_EQ(fresh.activePage(), 0);
    EXPECT_EQ(fresh.visualPage(), 0);
}

TEST_F(Context, ModeNameRule) {
    struct NameCase {
        const char* name;
        int pages;
    };
    // The text "640 x 350" decides, with or without a suffix. It must match in case and in full,
    // so a capital X or a missing last digit gives one page.
    const std::vector<NameCase> cases = {
        {"640 x 350 VGA", 2}, {"640 x 350", 2}, {"640 X 350 VGA", 1},
        {"640 x 480 VGA", 1}, {"640 x 35", 1},  {"", 1},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GraphicsContext::pageCountOfMode(c.name), c.pages) << '"' << c.name << '"';
}

TEST_F(Context, EnablePagingBeforeOpenLeavesPagingOff) {
    GraphicsContext fresh;
    // Before open there is no mode with two pages, so the request is dropped and not remembered.
    fresh.enablePaging();
    EXPECT_EQ(fresh.pagingEnabled(), 0);
}

TEST_F(Context, ActivePageTogglesDrawTargetAndLibraryTogether) {
    context.enablePaging();
    ASSERT_EQ(context.pagingEnabled(), 1);
    for (int step = 1; step <= 4; ++step) {
        context.toggleActivePage();
        const int active = step % 2;
        EXPECT_EQ(context.activePage(), active);
        // The second page starts 0x8000 bytes into video memory. A segment step is 16 bytes, so
        // that is 0x800 steps: 0xA000 + 0x800 = 0xA800.
        EXPECT_EQ(device::drawTarget.segment, active == 1 ? 0xA800 : 0xA000);
        EXPECT_EQ(device::drawTarget.offset, 0);
        // The library draws on the same page.
        bgi::setfillstyle(bgi::SOLID_FILL, step);
        // Each step has its own column and colour, so marks left by earlier steps cannot satisfy
        // the checks that follow.
        bgi::bar(step, 0, step, 0);
        EXPECT_EQ(pixel(step, 0, active == 1 ? kPage1 : kPage0), step);
        EXPECT_EQ(pixel(step, 0, active == 1 ? kPage0 : kPage1), 0);
    }
}

TEST_F(Context, VisualPageMovesTheShownStart) {
    context.enablePaging();
    // The host counts each change of the shown page as a flip, and the two toggles must add
    // exactly two.
    const uint64_t flips = host.flips;
    context.toggleVisualPage();
    EXPECT_EQ(context.visualPage(), 1);
    EXPECT_EQ(machine.vga.startAddress(), 0x8000);
    context.toggleVisualPage();
    EXPECT_EQ(machine.vga.startAddress(), 0x0000);
    EXPECT_EQ(host.flips, flips + 2);
    context.toggleActivePage();
    context.resetPages();
    EXPECT_EQ(context.activePage(), 0);
    EXPECT_EQ(device::drawTarget.segment, 0xA000);
}

TEST_F(Context, OnePageModeTogglesDoNothing) {
    context.enablePaging();
    context.toggleActivePage();
    // The reopening happens with paging on and page 1 active, so open itself has to go back to
    // page 0 and switch paging off.
    context.open(bgi::VGA, bgi::VGAHI);
    EXPECT_EQ(context.pageCount(), 1);
    EXPECT_EQ(context.pagingEnabled(), 0);
    EXPECT_EQ(context.activePage(), 0);
    expectWindow(device::drawWindow, 0, 0, 639, 479);
    EXPECT_EQ(device::aspectFactors.xAspect, 10000);
    context.enablePaging();
    EXPECT_EQ(context.pagingEnabled(), 0);
    context.toggleActivePage();
    context.toggleVisualPage();
    EXPECT_EQ(context.activePage(), 0);
    EXPECT_EQ(context.visualPage(), 0);
    EXPECT_EQ(device::drawTarget.segment, 0xA000);
    EXPECT_EQ(machine.vga.startAddress(), 0);

    // Reopening the two-page mode needs enablePaging again.
    context.open(bgi::VGA, bgi::VGAMED);
    EXPECT_EQ(context.pageCount(), 2);
    EXPECT_EQ(context.pagingEnabled(), 0);
    context.enablePaging();
    EXPECT_EQ(context.pagingEnabled(), 1);
}

TEST_F(Context, OpenLeavesTheViewportTableAlone) {
    context.defineViewport(3, 0, 0, 639, 230);
    context.selectViewport(3);
    context.open(bgi::VGA, bgi::VGAMED);
    EXPECT_EQ(context.currentIndex(), 3);
    EXPECT_EQ(context.viewport(3).bottom, 230);
    // After open the records describe the whole screen although viewport 3 is still current.
    // Callers must select it again before they draw in it.
    expectWindow(device::drawWindow, 0, 0, 639, 349);
}

TEST_F(Context, DefineViewportIgnoresIndexesOutsideTheTable) {
    std::vector<device::ViewportEntry> before;
    for (int16_t i = 0; i < GraphicsContext::kViewportCount; ++i)
        before.push_back(context.viewport(i));
    // 10 and -1 lie just outside the two ends of the table. Such calls are ignored, not clamped to
    // the nearest entry.
    context.defineViewport(10, 5, 5, 50, 50);
    context.defineViewport(-1, 5, 5, 50, 50);
    for (int16_t i = 0; i < GraphicsContext::kViewportCount; ++i) {
        EXPECT_EQ(context.viewport(i).left, before[i].left);
        EXPECT_EQ(context.viewport(i).bottom, before[i].bottom);
    }
}

TEST_F(Context, SelectViewportPublishesWindows) {
    context.defineViewport(4, 100, 50, 539, 299);
    context.selectViewport(4);
    EXPECT_EQ(context.currentIndex(), 4);
    EXPECT_EQ(context.currentBounds().right, 539);
    expectWindow(device::drawWindow, 100, 50, 539, 299);
    expectWindow(device::markerWindow, 101, 51, 538, 298);
    // The library's drawing is offset and clipped the same way.
    bgi::setfillstyle(bgi::SOLID_FILL, 9);
    bgi::bar(-10, -10, 1000, 1000);
    // Viewport edges are inclusive: 539 - 100 + 1 = 440 columns and 299 - 50 + 1 = 250 rows.
    EXPECT_EQ(countPixels(9), 440 * 250);
    EXPECT_EQ(pixel(100, 50), 9);
    EXPECT_EQ(pixel(99, 50), 0);
}

TEST_F(Context, ClearViewportClearsBothPagesHiddenFirst) {
    context.enablePaging();
    // Two rounds of filling and toggling paint both pages and leave page 0 active again.
    for (int page = 0; page < 2; ++page) {
        fillScreen(7);
        context.toggleActivePage();
    }
    context.defineViewport(3, 0, 0, 639, 230);
    context.selectViewport(3);
    context.clearViewport();
    // Clearing both pages needs the active page to change on the way, and it must end where it
    // began.
    EXPECT_EQ(context.activePage(), 0);
    for (uint16_t page : {kPage0, kPage1}) {
        EXPECT_EQ(countPixels(0, page), 640 * 231);
        EXPECT_EQ(pixel(0, 231, page), 7);
    }
}

TEST_F(Context, FillViewportIsClippedToTheSelectedViewport) {
    context.defineViewport(3, 0, 0, 639, 230);
    context.selectViewport(3);
    // The first argument is the library's fill pattern, where 1 is SOLID_FILL, and the second is
    // the colour.
    context.fillViewport(1, 6);
    EXPECT_EQ(countPixels(6), 640 * 231);
    EXPECT_EQ(pixel(639, 230), 6);
    EXPECT_EQ(pixel(0, 231), 0);
}

// The text box: from (x - 1, y) to (x - 1 + chars * width of "_", y + height
// of "Hy"), cut at the viewport's edge.
class TextBox : public DeviceTest {
  protected:
    void SetUp() override {
        // The base opens the graphics mode, which must happen before a text style can be set or
        // measured. The sizes hold for this font and size only.
        DeviceTest::SetUp();
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
        underscore = bgi::textwidth("_");
        height = bgi::textheight("Hy");
        // The backdrop is colour 9, so pixels cleared to 0 can be counted.
        fillScreen(9);
    }
    // Whether the pixel was cleared or drawn over (no longer the backdrop).
    bool covered(int x, int y) const { return pixel(x, y) != 9; }

    int underscore = 0;
    int height = 0;
};

TEST_F(TextBox, CoversCharsUnderscoresFromOnePixelLeft) {
    struct BoxCase {
        int16_t x, y;
        int chars;
    };
    for (const BoxCase& c : {BoxCase{40, 30, 5}, BoxCase{200, 0, 1}, BoxCase{1, 100, 12}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        fillScreen(9);
        context.clearTextBox(c.x, c.y, int16_t(c.chars));
        const int left = c.x - 1, right = c.x - 1 + c.chars * underscore;
        const int top = c.y, bottom = c.y + height;
        // The library's bar includes both its corners, hence one more in each direction. For x =
        // 40 and 5 characters the box runs from column 39 to 39 + 5 * underscore.
        EXPECT_EQ(countPixels(0), (right - left + 1) * (bottom - top + 1));
        EXPECT_EQ(pixel(left, top), 0);
        EXPECT_EQ(pixel(right, bottom), 0);
        EXPECT_FALSE(covered(left - 1, top));
        EXPECT_FALSE(covered(right + 1, bottom));
        EXPECT_FALSE(covered(left, bottom + 1));
    }
}

TEST_F(TextBox, AtLeftEdgeStartsAtZeroOnePixelNarrower) {
    context.clearTextBox(0, 20, 3);
    // The left edge would be -1 and is cut to 0, but the right edge is still counted from -1. The
    // box loses a column instead of moving right.
    const int right = -1 + 3 * underscore;
    EXPECT_EQ(pixel(0, 20), 0);
    EXPECT_EQ(pixel(right, 20), 0);
    EXPECT_EQ(pixel(right + 1, 20), 9);
    EXPECT_EQ(countPixels(0), (right + 1) * (height + 1));
}

TEST_F(TextBox, FollowsJustificationAndDirection) {
    struct JustifyCase {
        int direction, horiz, vert;
        int left, top, width, height;  // box as bar() gets it, from the text at (300, 150)
    };
    // Lengths are measured along the text, so the vertical cases swap width and height. The
    // one-pixel shift also follows the text: horizontal boxes start from x = 299, vertical ones
    // from y = 151.
    const int tw = 4 * underscore, th = height;
    const std::vector<JustifyCase> cases = {
        {bgi::HORIZ_DIR, bgi::CENTER_TEXT, bgi::TOP_TEXT, 299 - tw / 2, 150, tw, th},
        {bgi::HORIZ_DIR, bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT, 299 - tw, 150 - th, tw, th},
        {bgi::HORIZ_DIR, bgi::LEFT_TEXT, bgi::CENTER_TEXT, 299, 150 - th / 2, tw, th},
        {bgi::VERT_DIR, bgi::LEFT_TEXT, bgi::TOP_TEXT, 300, 151, th, tw},
        {bgi::VERT_DIR, bgi::CENTER_TEXT, bgi::BOTTOM_TEXT, 300 - th / 2, 151 - tw, th, tw},
    };
    for (const JustifyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << c.horiz << c.vert);
        fillScreen(9);
        bgi::settextstyle(bgi::SMALL_FONT, c.direction, 4);
        bgi::settextjustify(c.horiz, c.vert);
        context.clearTextBox(300, 150, 4);
        EXPECT_EQ(countPixels(0), (c.width + 1) * (c.height + 1));
        EXPECT_EQ(pixel(c.left, c.top), 0);
        EXPECT_EQ(pixel(c.left + c.width, c.top + c.height), 0);
        EXPECT_EQ(pixel(c.left - 1, c.top), 9);
        EXPECT_EQ(pixel(c.left, c.top - 1), 9);
    }
}

TEST_F(TextBox, PrintAtDrawsTextOverTheBoxAndColourZeroErasesIt) {
    fillScreen(0);
    context.printAt(50, 60, 14, "Flakes %d", 1200);
    // A minimum count of text pixels keeps the loop below from passing on an empty screen.
    const int textPixels = countPixels(14);
    EXPECT_GT(textPixels, 20);
    // Every text pixel lies inside the box of the text's length.
    const int right = 49 + 10 * underscore;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixel(x, y) == 14) {
                ASSERT_GE(x, 49);
                ASSERT_LE(x, right);
                ASSERT_GE(y, 60);
                ASSERT_LE(y, 60 + height);
            }
    // printAt clears the box before it draws, so printing the same text in colour 0 leaves nothing
    // of the old one.
    context.printAt(50, 60, 0, "Flakes %d", 1200);
    EXPECT_EQ(countPixels(0), 640 * 350);
}

TEST_F(TextBox, PrintAtTruncatesTextThatDoesNotFit) {
    const std::string longText(300, 'i');
    // Placed so that a box of 139 characters ends at x = 300.
    const int16_t x = int16_t(301 - 139 * underscore);
    context.printAt(x, 200, 15, "%s", longText.c_str());
    // 139 characters and the terminating zero fill the buffer.
    EXPECT_EQ(pixel(300, 200 + height), 0);
    EXPECT_EQ(pixel(301, 200), 9);
}

TEST_F(Context, FailedOpenReportsCodeTwo) {
    // The handler is a lambda without captures, so it can reach only static data. That data
    // outlives the test, so it is emptied first in case the test is repeated.
    static std::vector<int> reported;
    reported.clear();
    device::setStartFailureHandler([](int code) { reported.push_back(code); });
    GraphicsContext fresh;
    fresh.open(bgi::VGA, 7);  // no such mode
    // The handler is shared by the whole process, and the StartFailure test below relies on the
    // default one.
    device::setStartFailureHandler(nullptr);
    EXPECT_EQ(reported, std::vector<int>{2});
    EXPECT_EQ(fresh.isOpen(), 0);
}

TEST_F(Context, FailedOpenWithoutDisplayReportsCodeTwo) {
    context.close();
    host.displayAvailable = false;
    // -1 is no failure code, so a handler that is not called shows up in the comparison.
    static int reported = -1;
    device::setStartFailureHandler([](int code) { reported = code; });
    GraphicsContext fresh;
    fresh.open(bgi::VGA, bgi::VGAMED);
    device::setStartFailureHandler(nullptr);
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(fresh.isOpen(), 0);
}

TEST(StartFailure, DefaultHandlerEndsTheProcess) {
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test
    // program. The call with code 1 runs in this process, and reaching the end of the test shows
    // that it returned.
    EXPECT_EXIT(device::failStart(2), ::testing::ExitedWithCode(1),
                "yulemere: Could not start BGI graphics mode\\.");
    EXPECT_EXIT(device::failStart(0), ::testing::ExitedWithCode(1), "yulemere: Out of memory");
    device::failStart(1);  // other codes do nothing
}

}  // namespace
