/*
 * Checks the emulated VGA from the processor's side and the screen's side: writes and reads
 * through the latches, memory addressing, palette and DAC registers, and the page turned into
 * pixels. VgaTest sets the 640x350 mode and offers helpers that program registers by port; the
 * write, render and other tests build on it. Registers and latches last from one access to the
 * next, so helpers put back what they change, and the order of a latch-loading read, register
 * setup and write matters.
 */
#include "pc/vga.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

using Planes = std::array<uint8_t, 4>;
using Registers = std::vector<std::pair<uint8_t, uint8_t>>;  // Graphics Controller index, value

class VgaTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    // A mode set before each test gives the helpers the default registers they count on. The
    // assertion keeps a test from running in a mode that was refused.
    void SetUp() override { ASSERT_TRUE(machine.setVideoMode(pc::VideoMode::Ega640x350)); }

    // A word written to an index port sends its low byte to the index and its high byte to the
    // data port after it, so one outport selects and sets a register.
    static void graphics(uint8_t index, uint8_t value) {
        dos::outport(0x3CE, uint16_t(value << 8 | index));
    }
    static void mapMask(uint8_t planes) { dos::outport(0x3C4, uint16_t(planes << 8 | 0x02)); }
    // Puts four plane bytes at offset through the Map Mask, registers at their defaults.
    static void putPlanes(uint16_t offset, const Planes& planes) {
        // With one plane enabled at a time, four writes to the same offset can leave four
        // different bytes: masks 1, 2, 4 and 8.
        for (int p = 0; p < 4; ++p) {
            mapMask(uint8_t(1 << p));
            dos::pokeb(0xA000, offset, planes[p]);
        }
        // All planes are enabled again, or later writes would reach plane 3 alone.
        mapMask(0x0F);
    }
    // This looks at the planes directly, so the result does not depend on the read mode or the
    // selected plane.
    Planes planesAt(uint16_t offset) const {
        return {machine.vga.planeByte(0, offset), machine.vga.planeByte(1, offset),
                machine.vga.planeByte(2, offset), machine.vga.planeByte(3, offset)};
    }
};

// --- the write path --------------------------------------------------------

struct WriteCase {
    // The name becomes part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Applied in order on top of the mode's defaults; an empty list means plain write mode 0.
    Registers registers;
    uint8_t mapMask;
    Planes before;  // at the offset, read into the latches before the write
    // The byte the processor writes. Depending on the mode it is data, a colour (mode 2) or a
    // further bit mask (mode 3), and set/reset can replace it.
    uint8_t cpu;
    Planes after;
};

class VgaWriteTest : public VgaTest, public ::testing::WithParamInterface<WriteCase> {};

// The starting bytes go in and are latched while the registers still have their defaults; with the
// case's registers set earlier, putPlanes itself would store something else.
TEST_P(VgaWriteTest, WritePathMatchesTheHardware) {
    const WriteCase& c = GetParam();
    putPlanes(100, c.before);
    // The value read is of no interest. The read fills the four latches, which supply the bits the
    // Bit Mask protects and the operand of AND, OR and XOR.
    dos::peekb(0xA000, 100);  // loads the latches
    for (auto [index, value] : c.registers) graphics(index, value);
    mapMask(c.mapMask);
    dos::pokeb(0xA000, 100, c.cpu);
    EXPECT_EQ(planesAt(100), c.after);
}

const Planes kZero{0, 0, 0, 0};

// In XorWithSetResetAndMask, set/reset 3 makes planes 0 and 1 FFh and the others 00h. XOR with the
// latches gives 00, FF, FF, 00, and mask 81h takes just the outer bits from that: plane 0 becomes
// 7Eh, plane 1 becomes 81h. In Mode3 the written 3Ch is ANDed with mask F0h to 30h, and set/reset
// 6 supplies the colour, so plane 0 loses those bits (CFh) and plane 1 gains them (30h).
INSTANTIATE_TEST_SUITE_P(
    Modes, VgaWriteTest,
    ::testing::Values(
        WriteCase{
            "Mode0Replace", {}, 0x0F, {0x12, 0x34, 0x56, 0x78}, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
        WriteCase{"Mode0SetReset",
                  {{0x00, 0x05}, {0x01, 0x0F}},
                  0x0F,
                  kZero,
                  0x00,
                  {0xFF, 0x00, 0xFF, 0x00}},
        WriteCase{"Mode0SetResetOnSomePlanes",
                  {{0x00, 0x0F}, {0x01, 0x03}},
                  0x0F,
                  kZero,
                  0x3C,
                  {0xFF, 0xFF, 0x3C, 0x3C}},
        WriteCase{"Mode0BitMaskKeepsLatchedBits",
                  {{0x00, 0x0F}, {0x01, 0x0F}, {0x08, 0x0F}},
                  0x0F,
                  {0xF0, 0xAA, 0x00, 0xFF},
                  0x00,
                  {0xFF, 0xAF, 0x0F, 0xFF}},
        WriteCase{"Mode0Rotate", {{0x03, 0x03}}, 0x0F, kZero, 0x01, {0x20, 0x20, 0x20, 0x20}},
        WriteCase{"FunctionAnd",
                  {{0x03, 0x08}},
                  0x0F,
                  {0xF0, 0x0F, 0xFF, 0x00},
                  0x3C,
                  {0x30, 0x0C, 0x3C, 0x00}},
        WriteCase{"FunctionOr",
                  {{0x03, 0x10}},
                  0x0F,
                  {0xF0, 0x0F, 0xFF, 0x00},
                  0x3C,
                  {0xFC, 0x3F, 0xFF, 0x3C}},
        WriteCase{"FunctionXor",
                  {{0x03, 0x18}},
                  0x0F,
                  {0xF0, 0x0F, 0xFF, 0x00},
                  0x3C,
                  {0xCC, 0x33, 0xC3, 0x3C}},
        WriteCase{"XorWithSetResetAndMask",
                  {{0x00, 0x03}, {0x01, 0x0F}, {0x03, 0x18}, {0x08, 0x81}},
                  0x0F,
                  {0xFF, 0x00, 0xFF, 0x00},
                  0x00,
                  {0x7E, 0x81, 0xFF, 0x00}},
        WriteCase{"MapMaskChoosesPlanes",
                  {},
                  0x05,
                  {0x11, 0x22, 0x33, 0x44},
                  0xFF,
                  {0xFF, 0x22, 0xFF, 0x44}},
        WriteCase{"Mode2",
                  {{0x05, 0x02}, {0x08, 0x81}},
                  0x0F,
                  {0x00, 0xFF, 0x00, 0xFF},
                  0x09,
                  {0x81, 0x7E, 0x00, 0xFF}},
        WriteCase{"Mode3",
                  {{0x05, 0x03}, {0x00, 0x06}, {0x08, 0xF0}},
                  0x0F,
                  {0xFF, 0x00, 0x00, 0xFF},
                  0x3C,
                  {0xCF, 0x30, 0x30, 0xCF}},
        WriteCase{"Mode3Rotated",
                  {{0x05, 0x03}, {0x00, 0x0F}, {0x03, 0x04}},
                  0x0F,
                  kZero,
                  0x0F,
                  {0xF0, 0xF0, 0xF0, 0xF0}}),
    [](const ::testing::TestParamInfo<WriteCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST_F(VgaTest, WriteMode1CopiesTheLatches) {
    putPlanes(10, {0x12, 0x34, 0x56, 0x78});
    graphics(0x05, 0x01);
    graphics(0x08, 0x00);  // the Bit Mask does not apply in write mode 1
    dos::peekb(0xA000, 10);
    // The written 0 is ignored: what lands at 2000 is the latch contents from offset 10, all four
    // planes in one write.
    dos::pokeb(0xA000, 2000, 0x00);
    EXPECT_EQ(planesAt(2000), (Planes{0x12, 0x34, 0x56, 0x78}));
}

TEST_F(VgaTest, ReadMode0ReadsTheSelectedPlane) {
    putPlanes(7, {0x11, 0x22, 0x33, 0x44});
    for (uint8_t plane = 0; plane < 4; ++plane) {
        graphics(0x04, plane);
        // Plane n holds 11h times n + 1, so a wrong plane is visible in the value.
        EXPECT_EQ(dos::peekb(0xA000, 7), 0x11 * (plane + 1)) << int(plane);
    }
}

// In read mode 1 a result bit is 1 where the pixel matches the compare colour in the planes cared
// about. Colour 5 sits at the sixth pixel, which is bit 2, hence 04h. With no plane cared about
// each pixel matches and the result is FFh.
TEST_F(VgaTest, ReadMode1ComparesColours) {
    // Pixels of colours 0 to 7 from left to right.
    putPlanes(3, {0x55, 0x33, 0x0F, 0x00});
    struct Case {
        uint8_t compare, care, expected;
    };
    // Bit 3 of the mode register selects read mode 1.
    graphics(0x05, 0x08);
    for (const Case& c : std::vector<Case>{{5, 0x0F, 0x04},
                                           {0, 0x0F, 0x80},
                                           {1, 0x01, 0x55},  // plane 0 only: the odd colours
                                           {2, 0x06, 0x30},  // planes 1 and 2: colours 2 and 3
                                           {9, 0x00, 0xFF}}) {
        graphics(0x02, c.compare);
        graphics(0x07, c.care);
        EXPECT_EQ(dos::peekb(0xA000, 3), c.expected) << int(c.compare) << " " << int(c.care);
    }
}

// A string store has to leave the same memory as that many single writes, under each kind of
// setup: set/reset, XOR, OR with a bit mask, write mode 2 and write mode 1.
TEST_F(VgaTest, StringStoreEqualsSingleWrites) {
    const std::vector<Registers> setups = {
        {},
        {{0x00, 0x0A}, {0x01, 0x0F}},
        {{0x00, 0x05}, {0x01, 0x0F}, {0x03, 0x18}},
        {{0x03, 0x10}, {0x08, 0x3C}},
        {{0x05, 0x02}},
        {{0x05, 0x01}},
    };
    for (uint8_t mask : {uint8_t(0x0F), uint8_t(0x06)}) {
        for (const Registers& setup : setups) {
            pc::Vga single, string;
            for (pc::Vga* vga : {&single, &string}) {
                vga->setMode(pc::VideoMode::Ega640x350);
                // The fill comes before the setup registers, which would alter it. It runs from
                // FFE0h over the end of memory to 001Fh and gives neighbouring bytes different
                // values.
                for (uint16_t o = 0; o < 64; ++o)
                    vga->writeMemory(uint16_t(0xFFE0 + o), uint8_t(o * 37));
                // Both devices latch the same nonzero byte (16 * 37, cut to 50h), so setups that
                // use the latches have something to combine with.
                vga->readMemory(0xFFF0);
                for (auto [index, value] : setup) {
                    vga->writePort(0x3CE, index);
                    vga->writePort(0x3CF, value);
                }
                vga->writePort(0x3C4, 0x02);
                vga->writePort(0x3C5, mask);
            }
            // Forty bytes from FFE8h end at 000Fh: 24 before the wrap and 16 after it. The
            // comparison from FFE0h to 001Fh also takes in bytes on either side that must stay
            // untouched.
            for (uint16_t i = 0; i < 40; ++i) single.writeMemory(uint16_t(0xFFE8 + i), 0xC3);
            string.writeMemoryString(0xFFE8, 0xC3, 40);  // wraps past FFFFh
            for (uint16_t o = 0; o < 64; ++o)
                for (int p = 0; p < 4; ++p)
                    ASSERT_EQ(string.planeByte(p, uint16_t(0xFFE0 + o)),
                              single.planeByte(p, uint16_t(0xFFE0 + o)));
            // The 80 bytes of this line cover the same range once more, read as colour numbers.
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(string.pixel(0xFFE0, x, 0), single.pixel(0xFFE0, x, 0));
        }
    }
}

// A string store is logged as one entry for each byte, so one poke and a string of three make four
// entries, the last at 80 + 2.
TEST_F(VgaTest, WriteTraceRecordsEveryWriteWithItsBitMask) {
    std::vector<pc::Vga::MemoryWrite> log;
    machine.vga.traceWrites(&log);
    graphics(0x08, 0x18);
    dos::pokeb(0xA000, 5, 0);
    graphics(0x08, 0xFF);
    machine.vga.writeMemoryString(80, 0, 3);
    dos::peekb(0xA000, 5);  // reads are not recorded
    // The device holds a pointer to the local log and outlives it, so tracing is switched off
    // before the test returns.
    machine.vga.traceWrites(nullptr);
    dos::pokeb(0xA000, 6, 0);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].offset, 5);
    EXPECT_EQ(log[0].bitMask, 0x18);
    EXPECT_EQ(log[3].offset, 82);
    EXPECT_EQ(log[3].bitMask, 0xFF);
}

// --- addressing and the shown page --------------------------------------------

TEST_F(VgaTest, SegmentA800IsTheUpperHalfOfTheWindow) {
    // Segment A800h lies 800h * 16 = 8000h bytes above A000h, so its offset 0 is the window's
    // 8000h. The byte 81h lights the first of its eight pixels and not the second, as the last
    // checks show.
    dos::pokeb(0xA800, 0x0000, 0x81);
    dos::pokeb(0xA800, 0x7FFF, 0x42);
    EXPECT_EQ(machine.vga.planeByte(2, 0x8000), 0x81);
    EXPECT_EQ(dos::peekb(0xA000, 0x8000), 0x81);
    EXPECT_EQ(dos::peekb(0xA000, 0xFFFF), 0x42);
    EXPECT_EQ(machine.vga.planeByte(0, 0x0000), 0x00);
    EXPECT_EQ(machine.vga.pixel(0x8000, 0, 0), 0x0F);
    EXPECT_EQ(machine.vga.pixel(0x8000, 1, 0), 0x00);
}

TEST_F(VgaTest, ModeSetLoadsTheEgaColours) {
    struct Case {
        int entry;
        uint32_t colour;
    };
    for (const Case& c : std::vector<Case>{{0, 0xFF000000u},
                                           {1, 0xFF0000AAu},
                                           {6, 0xFFAA5500u},  // brown: palette 14h
                                           {7, 0xFFAAAAAAu},
                                           {8, 0xFF555555u},
                                           {12, 0xFFFF5555u},
                                           {15, 0xFFFFFFFFu}})
        EXPECT_EQ(machine.vga.shownColours()[c.entry], c.colour) << c.entry;
    EXPECT_EQ(machine.vga.height(), 350);
}

// Index and value share port 3C0h, and a flip-flop decides which one a write is. Had the read of
// 3DAh not reset it, the 03h would have been stored as the value of register 2.
TEST_F(VgaTest, AttributeControllerTakesIndexThenValue) {
    dos::outportb(0x3C0, 0x02);  // leaves the flip-flop expecting a value
    dos::inportb(0x3DA);         // which this read resets
    dos::outportb(0x3C0, 0x03);
    dos::outportb(0x3C0, 0xFF);  // six bits kept
    dos::outportb(0x3C0, 0x04);
    dos::outportb(0x3C0, 0x3E);
    EXPECT_EQ(machine.vga.paletteRegister(2), 0x02);
    EXPECT_EQ(machine.vga.paletteRegister(3), 0x3F);
    EXPECT_EQ(machine.vga.paletteRegister(4), 0x3E);
    EXPECT_EQ(machine.vga.shownColours()[3], machine.vga.dacColour(0x3F));
    // The index is written again after a reset, and the value is then read from the neighbouring
    // port 3C1h.
    dos::inportb(0x3DA);
    dos::outportb(0x3C0, 0x04);
    EXPECT_EQ(dos::inportb(0x3C1), 0x3E);
}

// Three writes, red, green and blue, fill an entry and move on to the next. A six-bit level widens
// by repeating its top two bits at the bottom: 21 becomes 21 * 4 + 1 = 85, or 55h, and 63 becomes
// 255.
TEST_F(VgaTest, DacEntriesAutoIncrementAndWidenToEightBits) {
    dos::outportb(0x3C8, 10);
    for (int v : {21, 42, 63, 0x7F, 0, 1}) dos::outportb(0x3C9, uint8_t(v));
    EXPECT_EQ(machine.vga.dacColour(10), 0xFF55AAFFu);
    EXPECT_EQ(machine.vga.dacColour(11), 0xFFFF0004u);  // 7Fh keeps six bits; 1 widens to 4
    // Reading has its own index port, and the levels come back in six bits, so the 7Fh written
    // reads as 63.
    dos::outportb(0x3C7, 10);
    std::vector<uint8_t> back;
    for (int i = 0; i < 6; ++i) back.push_back(dos::inportb(0x3C9));
    EXPECT_EQ(back, (std::vector<uint8_t>{21, 42, 63, 63, 0, 1}));
    // Palette entry 1 shows register 1; pointing it at register 10 shows the new colour.
    dos::inportb(0x3DA);
    dos::outportb(0x3C0, 1);
    dos::outportb(0x3C0, 10);
    EXPECT_EQ(machine.vga.shownColours()[1], 0xFF55AAFFu);
}

class VgaRenderTest : public VgaTest {
  protected:
    // The start address is split over two CRTC registers, the high byte in 0Ch and the low byte in
    // 0Dh, so both are written each time.
    void setStart(uint16_t start) {
        dos::outport(0x3D4, uint16_t((start & 0xFF00) | 0x0C));
        dos::outport(0x3D4, uint16_t((start & 0x00FF) << 8 | 0x0D));
    }
    // Set/reset on all planes supplies the colour and the Bit Mask picks the pixels, so the byte
    // poked does not matter. The read before the write latches the neighbouring pixels, which
    // would otherwise be overwritten with old latch contents. Both registers are put back
    // afterwards.
    void pixelColour(uint16_t offset, uint8_t mask, uint8_t colour) {
        graphics(0x00, colour);
        graphics(0x01, 0x0F);
        graphics(0x08, mask);
        dos::peekb(0xA000, offset);
        dos::pokeb(0xA000, offset, 0);
        graphics(0x01, 0x00);
        graphics(0x08, 0xFF);
    }
    std::vector<uint32_t> render() const {
        // The buffer has room for the tallest mode used here, 480 lines; in the 350-line mode the
        // rest is not looked at.
        std::vector<uint32_t> out(size_t(640) * 480, 0);
        machine.vga.renderShownPage(out.data());
        return out;
    }
};

TEST_F(VgaRenderTest, ShowsThePageAtTheStartAddress) {
    pixelColour(0x0000, 0x80, 3);
    pixelColour(0x8000, 0x80, 12);
    pixelColour(0x8000 + 349 * 80 + 79, 0x01, 9);
    setStart(0x8000);
    // The two register writes of setStart count as one flip.
    EXPECT_EQ(host.flips, 1u);
    const auto& colours = machine.vga.shownColours();
    auto out = render();
    EXPECT_EQ(out[0], colours[12]);
    EXPECT_EQ(out[1], colours[0]);
    // Byte 349 * 80 + 79 with mask 01h is the last pixel of the last line, so a wrong line length
    // or start would miss it.
    EXPECT_EQ(out[349 * 640 + 639], colours[9]);
    setStart(0x0000);
    out = render();
    EXPECT_EQ(out[0], colours[3]);
}

// From start FFFFh the first eight pixels come from the last byte of memory and the next eight
// from offset 0, so the marked pixels are neighbours at 7 and 8.
TEST_F(VgaRenderTest, WrapsAtTheEndOfDisplayMemory) {
    pixelColour(0xFFFF, 0x01, 5);   // last pixel of the first byte shown
    pixelColour(0x0000, 0x80, 10);  // first pixel of the second
    setStart(0xFFFF);
    auto out = render();
    EXPECT_EQ(out[7], machine.vga.shownColours()[5]);
    EXPECT_EQ(out[8], machine.vga.shownColours()[10]);
    EXPECT_EQ(out[350 * 640 - 1], machine.vga.shownColours()[0]);
}

TEST_F(VgaRenderTest, ShowsAll480LinesInTheVgaMode) {
    ASSERT_TRUE(machine.setVideoMode(pc::VideoMode::Vga640x480));
    // The last byte of a 480-line page is at 38399, beyond the 28000 bytes that 350 lines take up.
    pixelColour(479 * 80 + 79, 0x01, 14);
    auto out = render();
    EXPECT_EQ(out[480 * 640 - 1], machine.vga.shownColours()[14]);
    EXPECT_EQ(machine.vga.height(), 480);
}

}  // namespace
