// Following the shown page by what was written: after every update the
// picture is the page as the VGA shows it, and the changes name every byte
// where it differs from the picture before, and no byte whose colour numbers
// stayed alike. The whole-page render it is checked against shares the
// write marks, and is checked against the planes.
#include "pc/shown_picture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace {

using pc::vga_port::kCrtcIndex;

class ShownPictureTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m.setVideoMode(pc::VideoMode::Ega640x350)); }

    void show(uint16_t start) {
        dos::outport(kCrtcIndex, uint16_t((start & 0xFF00) | pc::crtc_index::kStartAddressHigh));
        dos::outport(kCrtcIndex, uint16_t(start << 8 | pc::crtc_index::kStartAddressLow));
    }
    void plot(uint16_t offset, uint8_t planes, uint8_t value) {
        dos::outport(pc::vga_port::kSequencerIndex,
                     uint16_t(planes << 8 | pc::sequencer_index::kMapMask));
        dos::pokeb(0xA000, offset, value);
        dos::outport(pc::vga_port::kSequencerIndex,
                     uint16_t(0x0F << 8 | pc::sequencer_index::kMapMask));
    }
    void palette(uint8_t index, uint8_t value) {
        dos::inportb(pc::vga_port::kInputStatus1);
        dos::outportb(pc::vga_port::kAttribute, index);
        dos::outportb(pc::vga_port::kAttribute, value);
        dos::outportb(pc::vga_port::kAttribute, pc::attribute_index::kPaletteToDisplay);
    }
    void dac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
        dos::outportb(pc::vga_port::kDacWriteIndex, index);
        for (uint8_t level : {red, green, blue}) dos::outportb(pc::vga_port::kDacData, level);
    }

    // Updates the picture and checks it against the page rendered whole and
    // the changes against the picture before. Returns the changed bytes.
    int updateAndCheck(const std::string& step) {
        SCOPED_TRACE(step);
        const std::vector<uint32_t> before(picture.pixels(),
                                           picture.pixels() + size_t(picture.lines()) * 640);
        const pc::PageChanges& changes = picture.update(m.vga);
        const int lines = m.vga.height();
        EXPECT_EQ(picture.lines(), lines);
        std::vector<uint32_t> expected(size_t(640) * size_t(lines == 0 ? 350 : lines));
        m.vga.renderShownPage(expected.data());
        std::vector<uint8_t> indices(size_t(640) * size_t(lines));
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < 640; ++x)
                indices[size_t(y) * 640 + size_t(x)] = m.vga.pixel(m.vga.startAddress(), x, y);
        int changed = 0, wrong = 0, missed = 0, needless = 0, unlikePlanes = 0;
        for (int line = 0; line < lines; ++line)
            for (int byte = 0; byte < 80; ++byte) {
                const size_t at = size_t(line) * 640 + size_t(byte) * 8;
                bool differs = before.size() != expected.size();
                bool numbersDiffer = indicesBefore.size() != indices.size();
                for (size_t p = at; p < at + 8; ++p) {
                    wrong += picture.pixels()[p] != expected[p];
                    // The whole-page render (through the shadow) against the planes.
                    unlikePlanes += expected[p] != m.vga.shownColours()[indices[p]];
                    differs = differs || before[p] != expected[p];
                    numbersDiffer = numbersDiffer || indicesBefore[p] != indices[p];
                }
                const bool named = changes.changed(line, byte);
                changed += named;
                missed += differs && !named;
                needless += named && !numbersDiffer && !changes.whole();
            }
        indicesBefore = indices;
        EXPECT_EQ(unlikePlanes, 0) << "the page rendered whole is unlike its planes";
        EXPECT_EQ(wrong, 0) << "pixels unlike the page";
        EXPECT_EQ(missed, 0) << "changed bytes not named";
        EXPECT_EQ(needless, 0) << "bytes named that stayed alike";
        return changes.whole() ? -1 : changed;
    }

    pc::BareHost host;
    pc::Machine m{host};
    pc::MachineScope scope{m};
    pc::ShownPicture picture;
    std::vector<uint8_t> indicesBefore;  // the colour numbers at the last update
};

// The frames of the program: draw on the hidden page, flip, draw on the other.
TEST_F(ShownPictureTest, TwoPagesFlippingGiveTheChangesOfBothFrames) {
    EXPECT_EQ(updateAndCheck("first look"), -1);
    EXPECT_EQ(updateAndCheck("nothing written"), 0);
    plot(0x8000 + 10, 0x0F, 0xFF);  // page 1, hidden
    EXPECT_EQ(updateAndCheck("a write to the hidden page"), 0);
    show(0x8000);
    EXPECT_EQ(updateAndCheck("first flip to page 1"), -1);
    plot(5, 0x01, 0x80);  // page 0, hidden now
    show(0);
    // Page 0 differs from page 1 at byte 10 (drawn on page 1 only) and at byte 5.
    EXPECT_EQ(updateAndCheck("back to page 0"), 2);
    plot(0x8000 + 10, 0x0F, 0x00);  // page 1 back to blank
    show(0x8000);
    EXPECT_EQ(updateAndCheck("page 1 blank again"), 1);  // byte 5 only
    plot(5, 0x01, 0x00);
    show(0);
    EXPECT_EQ(updateAndCheck("both pages blank"), 0);
    plot(0x8000 + 80 * 349 + 79, 0x0F, 0xFF);
    plot(0x8000 + 80 * 349 + 79, 0x0F, 0x00);  // written, but as it was
    show(0x8000);
    EXPECT_EQ(updateAndCheck("a byte written back as it was"), 0);
    plot(uint16_t(80 * 349 + 79), 0x04, 0x01);  // page 0's last pixel
    show(0);
    EXPECT_EQ(updateAndCheck("the last pixel"), 1);
}

TEST_F(ShownPictureTest, NewColoursAModeSetOrAnotherStartTakeTheWholePage) {
    plot(100, 0x0F, 0xAA);
    updateAndCheck("first look");
    ASSERT_TRUE(m.setVideoMode(pc::VideoMode::Ega640x350));
    EXPECT_EQ(updateAndCheck("the same mode set again clears memory"), 1);
    plot(100, 0x0F, 0xAA);
    updateAndCheck("drawn again");
    palette(1, 0x3F);
    EXPECT_EQ(updateAndCheck("palette register"), -1);
    dac(0x3F, 10, 20, 30);
    EXPECT_EQ(updateAndCheck("DAC register"), -1);
    show(80);  // one line down: the pages overlap
    EXPECT_EQ(updateAndCheck("scrolled"), -1);
    plot(100, 0x0F, 0x55);
    EXPECT_EQ(updateAndCheck("written while scrolled"), 1);
    show(0);
    EXPECT_EQ(updateAndCheck("an overlapping page is not followed"), -1);
    ASSERT_TRUE(m.setVideoMode(pc::VideoMode::Vga640x480));
    EXPECT_EQ(updateAndCheck("a mode of more lines"), -1);
    ASSERT_TRUE(m.setVideoMode(pc::VideoMode::Text));
    updateAndCheck("text mode");
    EXPECT_EQ(picture.lines(), 0);
}

// Writes of every kind at random places of both pages and beyond, flips
// and colour changes in between: the picture always equals the page.
TEST_F(ShownPictureTest, RandomWritesAndFlipsKeepThePictureExact) {
    std::mt19937 random(16);
    updateAndCheck("first look");
    for (int step = 0; step < 400; ++step) {
        const int writes = int(random() % 200);
        for (int i = 0; i < writes; ++i) {
            // Most near the two pages' starts, some anywhere in the 64 KiB.
            uint16_t offset = uint16_t(random());
            if (random() % 4 != 0) offset = uint16_t((random() % 2) * 0x8000 + random() % 28000);
            plot(offset, uint8_t(random() % 16), uint8_t(random()));
        }
        if (random() % 8 == 0) {
            const uint16_t count = uint16_t(random() % 300);
            m.vga.writeMemoryString(uint16_t(random()), uint8_t(random()), count);
        }
        if (random() % 3 == 0) show(m.vga.startAddress() == 0 ? 0x8000 : 0);
        if (random() % 50 == 0) palette(uint8_t(random() % 16), uint8_t(random() % 64));
        if (random() % 60 == 0) show(uint16_t(random() % 2 * 0x8000 + random() % 4 * 80));
        updateAndCheck("step " + std::to_string(step));
        if (HasFailure()) break;
    }
}

}  // namespace
