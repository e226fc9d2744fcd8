#include "device/plotting.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "device/fast_line.h"
#include "device_fixture.h"
#include "pc/vga_registers.h"

namespace {

// The program names the VGA's ports and registers itself, as it always has;
// they must be the ones the machine's VGA answers on.
namespace program = device::vga_ports;
static_assert(program::kGraphicsIndex == pc::vga_port::kGraphicsIndex);
static_assert(program::kGraphicsData == pc::vga_port::kGraphicsData);
static_assert(program::kSequencerIndex == pc::vga_port::kSequencerIndex);
static_assert(program::kSetReset == pc::graphics_index::kSetReset);
static_assert(program::kEnableSetReset == pc::graphics_index::kEnableSetReset);
static_assert(program::kDataRotate == pc::graphics_index::kDataRotate);
static_assert(program::kMode == pc::graphics_index::kMode);
static_assert(program::kBitMask == pc::graphics_index::kBitMask);
static_assert(program::kMapMask == pc::sequencer_index::kMapMask);

using device_test::DeviceTest;

using Plotting = DeviceTest;

// Leaves the Graphics Controller as the line routine does: Set/Reset on all
// planes, the Bit Mask empty after the line's closing write.
void spoilRegisters() {
    device::drawFastLine(300, 200, 302, 200, 9, 0);
}

struct PixelCase {
    int16_t x, y;
    bool drawn;
};

TEST_F(Plotting, PlotPixelClipsToDrawWindowAndAlwaysRestores) {
    const std::vector<PixelCase> cases = {
        {639, 349, true}, {0, 0, true},    {640, 0, false},
        {0, 350, false},  {-1, 10, false}, {10, -1, false},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        device::resetGraphicsRegisters();
        fillScreen(0);
        spoilRegisters();
        const int before = countPixels(0);
        std::vector<pc::Vga::MemoryWrite> writes;
        machine.vga.traceWrites(&writes);
        device::plotPixel(c.x, c.y, 12);
        machine.vga.traceWrites(nullptr);
        EXPECT_EQ(writes.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(pixel(c.x, c.y), 12);
        }
        EXPECT_EQ(countPixels(0), before - (c.drawn ? 1 : 0));
        expectRegisterDefaults();
    }
}

TEST_F(Plotting, PixelWriteKeepsTheFunctionInForce) {
    // kept: the pixel write leaves Data Rotate alone, so after an XOR line
    // that has not been restored the first pixel is XORed in.
    fillScreen(6);
    device::drawFastLine(0, 0, 0, 0, 3, 1);
    device::plotPixel(10, 10, 5);
    EXPECT_EQ(pixel(10, 10), 6 ^ 5);
    device::plotPixel(11, 10, 5);  // the restore ran: replace again
    EXPECT_EQ(pixel(11, 10), 5);
}

TEST_F(Plotting, PlotPixelIsRelativeToDrawWindow) {
    useWindow(100, 50, 539, 299);
    device::plotPixel(0, 0, 3);
    device::plotPixel(439, 249, 3);
    device::plotPixel(440, 0, 3);  // one past the right edge
    device::plotPixel(0, -1, 3);   // one above
    EXPECT_EQ(pixel(100, 50), 3);
    EXPECT_EQ(pixel(539, 299), 3);
    EXPECT_EQ(countPixels(3), 2);
}

struct CrossCase {
    int16_t x, y;
    bool drawn;
    int centreX, centreY;  // absolute
};

TEST_F(Plotting, PlotCrossTestsOnlyTheCentreAgainstMarkerWindow) {
    ASSERT_EQ(device::markerWindow.left, 1);
    ASSERT_EQ(device::markerWindow.right, 638);
    const std::vector<CrossCase> cases = {
        {0, 0, true, 1, 1},          // arms touch the screen's edges
        {637, 347, true, 638, 348},  // bottom-right corner of markerWindow
        {638, 0, false, 0, 0},       // centre at 639: outside
        {0, 348, false, 0, 0},       // centre at 349: outside
        {-1, 5, false, 0, 0},
    };
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        fillScreen(0);
        device::plotCross(c.x, c.y, 10);
        if (!c.drawn) {
            EXPECT_EQ(countPixels(10), 0);
            continue;
        }
        EXPECT_EQ(countPixels(10), 4);
        EXPECT_EQ(pixel(c.centreX, c.centreY - 1), 10);
        EXPECT_EQ(pixel(c.centreX, c.centreY + 1), 10);
        EXPECT_EQ(pixel(c.centreX - 1, c.centreY), 10);
        EXPECT_EQ(pixel(c.centreX + 1, c.centreY), 10);
        EXPECT_EQ(pixel(c.centreX, c.centreY), 0);
        expectRegisterDefaults();
    }
}

TEST_F(Plotting, PixelAndMarkerAreCentredOnePixelApart) {
    device::plotPixel(10, 20, 2);
    device::plotMarker(10, 20, 4, 4);
    EXPECT_EQ(pixel(10, 20), 2);
    EXPECT_EQ(pixel(11, 21), 4);
    EXPECT_EQ(countPixels(4), 5);
}

TEST_F(Plotting, MarkerWithBlackCentreIsARing) {
    fillScreen(3);
    device::plotMarker(200, 100, 14, 0);
    const int cx = 201, cy = 101;
    EXPECT_EQ(pixel(cx, cy), 0);
    for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}})
        EXPECT_EQ(pixel(cx + dx, cy + dy), 14);
    for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
        EXPECT_EQ(pixel(cx + dx, cy + dy), 3);
    EXPECT_EQ(countPixels(3), 640 * 350 - 5);
}

TEST_F(Plotting, MarkerUsesTheActivePage) {
    context.enablePaging();
    context.toggleActivePage();
    device::plotMarker(30, 40, 7, 8);
    EXPECT_EQ(pixel(31, 41, device_test::kPage1), 8);
    EXPECT_EQ(pixel(31, 40, device_test::kPage1), 7);
    EXPECT_EQ(countPixels(0, device_test::kPage0), 640 * 350);
}

TEST_F(Plotting, LibraryBarAfterLinesIsSpoiledUntilRestored) {
    fillScreen(1);
    // Left programmed by the line routine (XOR), the library's bar goes wrong...
    device::drawFastLine(0, 0, 2, 0, 9, 1);
    bgi::setfillstyle(bgi::SOLID_FILL, 5);
    bgi::bar(100, 100, 199, 149);
    EXPECT_NE(pixel(150, 120), 5);
    // ...and after any plotting routine it draws normally.
    device::drawFastLine(0, 0, 2, 0, 9, 1);
    device::plotPixel(-5, -5, 2);  // clipped: only the restore runs
    bgi::setfillstyle(bgi::SOLID_FILL, 5);
    bgi::bar(300, 100, 399, 149);
    for (int y = 100; y <= 149; ++y)
        for (int x = 300; x <= 399; ++x) ASSERT_EQ(pixel(x, y), 5) << x << "," << y;
    EXPECT_EQ(pixel(299, 100), 1);
    EXPECT_EQ(pixel(400, 149), 1);
}

TEST_F(Plotting, LibraryTextAfterPlottingDrawsAsOnAFreshScreen) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    bgi::setcolor(13);
    bgi::outtextxy(200, 100, "Snow 42");
    const std::vector<uint8_t> fresh = page();
    ASSERT_GT(countPixels(13), 0);
    fillScreen(0);
    device::drawFastLine(0, 0, 2, 0, 9, 1);
    device::plotCross(50, 50, 6);
    fillScreen(0);
    bgi::setcolor(13);
    bgi::outtextxy(200, 100, "Snow 42");
    EXPECT_EQ(page(), fresh);
}

}  // namespace
