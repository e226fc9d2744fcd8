/*
 * Checks the fast line routine against the VGA model, by the memory writes it makes, the pixels it
 * leaves and the registers it changes. drawFastLine takes coordinates from the corner of
 * drawWindow, while clipLine and lineOutcode take absolute ones and read the same global window. A
 * line is clipped first and the controller programmed only if something remains to be drawn.
 * Afterwards the Graphics Controller stays programmed until resetGraphicsRegisters runs, and
 * library drawing depends on that reset. A last argument of 1 XORs the colour into the screen, and
 * 0 replaces what is there.
 */
#include "device/fast_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/plotting.h"
#include "device_fixture.h"

namespace {

using device::clipLine;
using device::drawFastLine;
using device::LineEnds;
using device_test::DeviceTest;
namespace clip_status = device::clip_status;

using FastLine = DeviceTest;

TEST_F(FastLine, HorizontalRowWritesEachByteOnceThenAnEmptyClosingWrite) {
    std::vector<pc::Vga::MemoryWrite> writes;
    machine.vga.traceWrites(&writes);
    drawFastLine(0, 10, 639, 10, 4, 0);
    machine.vga.traceWrites(nullptr);

    // Row 10 takes offsets 800 to 879, eight pixels to a byte. The last pixel completes its byte,
    // so the closing write falls on offset 880, the start of row 11, and needs an empty Bit Mask
    // to leave that row unchanged.
    ASSERT_EQ(writes.size(), 81u);
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(writes[i].offset, 10 * 80 + i);
        EXPECT_EQ(writes[i].bitMask, 0xFF);
    }
    EXPECT_EQ(writes[80].offset, 11 * 80);
    EXPECT_EQ(writes[80].bitMask, 0x00);
    EXPECT_EQ(countPixels(4), 640);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, 10), 4) << x;
}

TEST_F(FastLine, VerticalLineWritesOneByteForEachPixel) {
    std::vector<pc::Vga::MemoryWrite> writes;
    machine.vga.traceWrites(&writes);
    drawFastLine(13, 0, 13, 99, 9, 0);
    machine.vga.traceWrites(nullptr);

    // Here the count is exactly one write for each pixel, with no empty one at the end. Column 13
    // is bit 5 of byte 1, counted from the left: 0x80 >> 5 = 0x04.
    ASSERT_EQ(writes.size(), 100u);
    for (int y = 0; y < 100; ++y) {
        EXPECT_EQ(writes[y].offset, y * 80 + 1);
        EXPECT_EQ(writes[y].bitMask, 0x04);
    }
    EXPECT_EQ(countPixels(9), 100);
}

TEST_F(FastLine, CoincidentEndpointsSetOnePixel) {
    // With no distance to step in either direction, the start point must still be drawn.
    drawFastLine(321, 123, 321, 123, 12, 0);
    EXPECT_EQ(pixel(321, 123), 12);
    EXPECT_EQ(countPixels(12), 1);
}

TEST_F(FastLine, OffsetByDrawWindowCorner) {
    useWindow(100, 50, 539, 299);
    drawFastLine(0, 0, 10, 0, 7, 0);
    for (int x = 100; x <= 110; ++x) EXPECT_EQ(pixel(x, 50), 7) << x;
    // Both endpoints are drawn, so a length of 10 gives 11 pixels.
    EXPECT_EQ(countPixels(7), 11);
}

TEST_F(FastLine, DrawsOnThePageOfDrawTarget) {
    context.enablePaging();
    context.toggleActivePage();
    drawFastLine(0, 0, 20, 20, 5, 0);
    EXPECT_EQ(countPixels(5, device_test::kPage1), 21);
    EXPECT_EQ(countPixels(5, device_test::kPage0), 0);
}

// The ends count from the corner of drawWindow. The fixture selects the whole screen, so here they
// are screen positions too, and they may lie outside it.
struct LineCase {
    const char* name;
    int16_t x1, y1, x2, y2;
};

// Every octant, both diagonals, byte edges, and lines clipped on every side.
const std::vector<LineCase> kLines = {
    {"shallow right", 3, 5, 200, 40},
    {"shallow left", 300, 5, 90, 77},
    {"steep right", 10, 0, 37, 300},
    {"steep left", 400, 10, 371, 333},
    {"diagonal", 8, 8, 108, 108},
    {"anti-diagonal", 207, 0, 0, 207},
    {"horizontal", 7, 100, 520, 100},
    {"vertical", 600, 3, 600, 340},
    {"byte edge", 7, 20, 8, 21},
    {"off left", -200, 30, 100, 170},
    {"off right and below", 500, 300, 900, 700},
    {"across", -50, -70, 700, 420},
    {"above to below", 320, -1000, 100, 2000},
    {"one step", 0, 0, 639, 1},
};

class FastLineCases : public DeviceTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(FastLineCases, ExchangedEndpointsSetTheSamePixels) {
    const LineCase& c = GetParam();
    drawFastLine(c.x1, c.y1, c.x2, c.y2, 14, 0);
    const std::vector<uint8_t> forward = page();
    fillScreen(0);
    device::resetGraphicsRegisters();
    drawFastLine(c.x2, c.y2, c.x1, c.y1, 14, 0);
    EXPECT_EQ(page(), forward);
    // Two blank pages would also be equal, so at least one pixel must be set.
    EXPECT_GT(countPixels(14), 0);
}

TEST_P(FastLineCases, XorTwiceRestoresTheScreen) {
    const LineCase& c = GetParam();
    // A background of stripes in several colours.
    for (int i = 0; i < 16; ++i) {
        // Sixteen stripes of 40 pixels fill the width of 640, so the line is XORed over many
        // different colours.
        bgi::setfillstyle(bgi::SOLID_FILL, i);
        bgi::bar(i * 40, 0, i * 40 + 39, 349);
    }
    const std::vector<uint8_t> before = page();
    drawFastLine(c.x1, c.y1, c.x2, c.y2, 11, 1);
    const std::vector<uint8_t> once = page();
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (once[i] != before[i]) {
            ++changed;
            // A pixel written twice would cancel itself, and one written in replace mode would
            // show 11 whatever lay below. On the stripe of colour 3 the right result is 3 ^ 11 =
            // 8.
            EXPECT_EQ(once[i], before[i] ^ 11);
        }
    }
    EXPECT_GT(changed, 0);
    drawFastLine(c.x1, c.y1, c.x2, c.y2, 11, 1);
    EXPECT_EQ(page(), before);
}

INSTANTIATE_TEST_SUITE_P(Lines, FastLineCases, ::testing::ValuesIn(kLines),
                         [](const auto& testCase) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, so "anti-diagonal" becomes "anti_diagonal".
                             std::string name = testCase.param.name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '-') ch = '_';
                             return name;
                         });

// One call of clipLine in absolute coordinates, with window stored straight into drawWindow. A
// negative status means that the line is rejected.
struct ClipCase {
    const char* what;
    device::WindowBounds window;
    LineEnds in;
    int16_t status;
    LineEnds out;  // when the status is not negative
};

// The length limit is the range of int16_t: "widest that fits" spans 767 + 32000 = 32767, while
// the lines that are too long span 40000 and 33000. In "corner passed" the line meets y = 50 at x
// = 70, still left of the window, so the vertical pass alone does not reject it but the horizontal
// one does.
const std::vector<ClipCase> kClips = {
    {"inside", {0, 0, 639, 349}, {5, 6, 300, 200}, clip_status::kInside, {5, 6, 300, 200}},
    // (639 - 1000) * 100 / 900 = -40.1: truncated to -40, not floored to -41.
    {"right edge truncates",
     {0, 0, 639, 349},
     {100, 100, 1000, 200},
     clip_status::kMoved,
     {100, 100, 639, 160}},
    // 900 * 601 / -1000 = -540.9: truncated to -540.
    {"top edge truncates",
     {0, 0, 639, 349},
     {100, 100, 701, -900},
     clip_status::kMoved,
     {100, 100, 161, 0}},
    {"left edge", {0, 0, 639, 349}, {-100, 0, 100, 100}, clip_status::kMoved, {0, 50, 100, 100}},
    // Top and bottom first: (85, 50)-(459, 299), then the left edge. Left
    // first would have given (100, 60).
    {"vertical pass first",
     {100, 50, 539, 299},
     {40, 20, 640, 420},
     clip_status::kMoved,
     {100, 59, 459, 299}},
    {"corner passed", {100, 50, 539, 299}, {60, 60, 110, 10}, clip_status::kLeftOrRight, {}},
    {"wholly left", {100, 50, 539, 299}, {0, 60, 99, 200}, clip_status::kLeftOrRight, {}},
    {"wholly above", {100, 50, 539, 299}, {0, 0, 700, 10}, clip_status::kAboveOrBelow, {}},
    {"wholly below", {100, 50, 539, 299}, {0, 400, 700, 300}, clip_status::kAboveOrBelow, {}},
    {"dx too long", {0, 0, 639, 349}, {-20000, 10, 20000, 20}, clip_status::kTooLong, {}},
    {"dy too long", {0, 0, 639, 349}, {10, 32000, 20, -1000}, clip_status::kTooLong, {}},
    {"widest that fits",
     {0, 0, 639, 349},
     {-32000, 0, 767, 0},
     clip_status::kMoved,
     {0, 0, 639, 0}},
};

TEST_F(FastLine, ClipLineCases) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.what);
        device::drawWindow = c.window;
        LineEnds line = c.in;
        EXPECT_EQ(clipLine(line), c.status);
        // A rejected line may come back with its ends partly moved, so they are compared only when
        // the line is accepted.
        if (c.status >= 0) {
            EXPECT_EQ(line.x1, c.out.x1);
            EXPECT_EQ(line.y1, c.out.y1);
            EXPECT_EQ(line.x2, c.out.x2);
            EXPECT_EQ(line.y2, c.out.y2);
        }
    }
}

// Each side has its own bit: 0x10 left, 0x20 right, 0x40 above, 0x80 below. A corner region joins
// two of them, as 0x10 | 0x40 = 0x50. The window's edges belong to the inside.
TEST_F(FastLine, LineOutcodeRegions) {
    device::drawWindow = {100, 50, 539, 299};
    EXPECT_EQ(device::lineOutcode(100, 50), 0);
    EXPECT_EQ(device::lineOutcode(539, 299), 0);
    EXPECT_EQ(device::lineOutcode(99, 100), 0x10);
    EXPECT_EQ(device::lineOutcode(540, 100), 0x20);
    EXPECT_EQ(device::lineOutcode(200, 49), 0x40);
    EXPECT_EQ(device::lineOutcode(200, 300), 0x80);
    EXPECT_EQ(device::lineOutcode(0, 0), 0x50);
    EXPECT_EQ(device::lineOutcode(600, 400), 0xA0);
}

TEST_F(FastLine, ClippedLineEndsOnTheBorder) {
    drawFastLine(100, 100, 1000, 200, 3, 0);
    EXPECT_EQ(pixel(100, 100), 3);
    EXPECT_EQ(pixel(639, 160), 3);
    // The cut gives y = 200 - 40 = 160 at the right edge. Rounding down to -41 would light row 159
    // instead.
    EXPECT_EQ(pixel(639, 159), 0);
    EXPECT_EQ(pixel(639, 161), 0);
}

TEST_F(FastLine, RejectedLinesTouchNothing) {
    const std::vector<LineEnds> rejected = {
        {60, 60, 110, 10},        // passes the window's corner
        {0, 0, 700, 10},          // above
        {0, 60, 99, 200},         // left
        {-20000, 10, 20000, 20},  // too long
    };
    for (const LineEnds& l : rejected) {
        // Selecting the window again for each line goes with the subtraction below: drawFastLine
        // adds the corner (100, 50) back, so the clipper sees the coordinates of the table.
        useWindow(100, 50, 539, 299);
        std::vector<pc::Vga::MemoryWrite> writes;
        machine.vga.traceWrites(&writes);
        // Relative to the window's corner.
        drawFastLine(int16_t(l.x1 - 100), int16_t(l.y1 - 50), int16_t(l.x2 - 100),
                     int16_t(l.y2 - 50), 15, 1);
        machine.vga.traceWrites(nullptr);
        EXPECT_TRUE(writes.empty());
        // XOR and colour 15 would both show in the registers, so the defaults prove that the
        // rejection comes before any programming.
        expectRegisterDefaults();
    }
    EXPECT_EQ(countPixels(0), 640 * 350);
}

TEST_F(FastLine, LeavesTheControllerProgrammedUntilReset) {
    drawFastLine(0, 0, 5, 0, 6, 1);
    const pc::Vga& vga = machine.vga;
    // 0x18 in Data Rotate selects XOR, Set/Reset holds the colour, and 0x0F enables it on all four
    // planes.
    EXPECT_EQ(vga.graphicsRegister(0x03), 0x18);
    EXPECT_EQ(vga.graphicsRegister(0x00), 6);
    EXPECT_EQ(vga.graphicsRegister(0x01), 0x0F);
    EXPECT_EQ(vga.graphicsRegister(0x08), 0xFC);  // pixels 0-5 of the line's only byte
    device::resetGraphicsRegisters();
    expectRegisterDefaults();
}

}  // namespace
