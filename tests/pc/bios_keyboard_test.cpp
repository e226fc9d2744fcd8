/*
 * Presses keys into machine.keyboard and reads them back through dos::bioskey or interrupt 16h, so
 * both ends of the key buffer are exercised together. Functions 00h to 02h are the standard
 * services and 10h to 12h the enhanced ones, and the tests compare what the two sets give for the
 * same state. Shift flags are also checked as bytes of the data area at segment 40h. A second
 * fixture uses a host that types or asks to quit while the services poll it.
 */
#include "pc/bios_keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

using pc::KeyServices;

class BiosKeyboardTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
};

TEST_F(BiosKeyboardTest, ReportsAnEnhancedKeyboard) {
    EXPECT_EQ(dos::peekb(0x40, 0x96) & 0x10, 0x10);
}

TEST_F(BiosKeyboardTest, BufferKeepsSixteenKeysInOrderAndLosesTheSeventeenth) {
    // Take a few first so that the ring wraps.
    for (uint16_t k = 0; k < 5; ++k) ASSERT_TRUE(machine.keyboard.press(0x1E61));
    for (int k = 0; k < 5; ++k) ASSERT_EQ(dos::bioskey(0x10), 0x1E61);

    // The sixteen values differ, 0231h to 0240h, so the reads below prove the order as well as the
    // number. A full ring must also not look like an empty one.
    for (uint16_t k = 0; k < 16; ++k) EXPECT_TRUE(machine.keyboard.press(uint16_t(0x0231 + k)));
    EXPECT_FALSE(machine.keyboard.press(0x011B));
    EXPECT_EQ(machine.keyboard.waiting(), 16u);
    for (uint16_t k = 0; k < 16; ++k) EXPECT_EQ(dos::bioskey(0x10), int16_t(0x0231 + k));
    EXPECT_EQ(dos::bioskey(0x11), 0);
}

// A key word holds the scan code in its high byte and the character in its low byte. The last two
// fields are what each set of services returns for the stored word.
struct ServicesCase {
    uint16_t stored;
    uint16_t enhanced;
    std::optional<uint16_t> standard;  // nothing: the standard services skip it
};

TEST_F(BiosKeyboardTest, StandardServicesShowWhatAnOldKeyboardCouldType) {
    const std::vector<ServicesCase> cases = {
        {0x1E61, 0x1E61, 0x1E61},        // a
        {0x011B, 0x011B, 0x011B},        // Esc
        {0x3B00, 0x3B00, 0x3B00},        // F1
        {0x5400, 0x5400, 0x5400},        // Shift+F1
        {0x48E0, 0x48E0, 0x4800},        // grey Up loses its E0h
        {0x73E0, 0x73E0, 0x7300},        // Ctrl+grey Left
        {0x8500, 0x8500, std::nullopt},  // F11
        {0x8DE0, 0x8DE0, std::nullopt},  // Ctrl+grey Up
        {0xA500, 0xA500, std::nullopt},  // Alt+Tab
        {0x1A00, 0x1A00, std::nullopt},  // Alt+[
        {0x0100, 0x0100, std::nullopt},  // Alt+Esc
        {0x1C00, 0x1C00, std::nullopt},  // Alt+Enter
        {0x7800, 0x7800, 0x7800},        // Alt+1
        {0xE00D, 0xE00D, 0x1C0D},        // keypad Enter
        {0xE02F, 0xE02F, 0x352F},        // keypad slash
    };
    for (const ServicesCase& c : cases) {
        SCOPED_TRACE(c.stored);
        machine.keyboard.press(c.stored);
        machine.keyboard.press(0x3920);  // a space behind it
        // For F11 the enhanced peek shows 8500h, while the standard check and read pass over it
        // and give the space, 3920h. When the key itself is shown, the read leaves the space
        // behind, so the buffer is cleared before the next case.
        EXPECT_EQ(machine.keyboard.peek(KeyServices::Enhanced), c.enhanced);
        EXPECT_EQ(uint16_t(dos::bioskey(0x01)), c.standard.value_or(0x3920));
        EXPECT_EQ(uint16_t(dos::bioskey(0x00)), c.standard.value_or(0x3920));
        machine.keyboard.clear();
    }
}

TEST_F(BiosKeyboardTest, KeyAvailableLeavesTheKeyAndSetsTheZeroFlag) {
    bios::Registers in, out;
    in.ax = 0x1100;
    dos::int86(0x16, in, out);
    EXPECT_NE(out.flags & bios::kZeroFlag, 0);
    EXPECT_EQ(out.ax, 0);

    machine.keyboard.press(0x8500);
    EXPECT_EQ(dos::int86(0x16, in, out), int16_t(0x8500));  // a 16-bit int: negative
    EXPECT_EQ(out.flags & bios::kZeroFlag, 0);
    EXPECT_EQ(machine.keyboard.waiting(), 1u);
}

TEST_F(BiosKeyboardTest, ShiftFlagsAreTheDataAreaBytes) {
    // Left Shift 02h, Ctrl 04h and Num Lock 20h add up to 26h. Function 12h returns the same byte
    // in AL and tells left from right in AH, hence 0126h.
    machine.keyboard.setShiftFlags(pc::shift::kLeftShift | pc::shift::kCtrl | pc::shift::kNumLock);
    EXPECT_EQ(dos::peekb(0x40, 0x17), 0x26);
    EXPECT_EQ(dos::peekb(0x40, 0x18) & 0x03, 0x01);  // left Ctrl held
    EXPECT_EQ(dos::bioskey(0x02), 0x26);
    EXPECT_EQ(dos::bioskey(0x12), 0x0126);

    machine.keyboard.setShiftFlags(pc::shift::kAlt);
    EXPECT_EQ(dos::bioskey(0x02), 0x08);
    EXPECT_EQ(dos::bioskey(0x12), 0x0208);

    // Function 02h keeps AH as it was given.
    bios::Registers in, out;
    in.ax = 0x0200;
    dos::int86(0x16, in, out);
    EXPECT_EQ(out.ax, 0x0208);
}

// A host whose input arrives while the program polls or waits.
class TypingHost : public pc::BareHost {
  public:
    void service() override {
        // Polls are counted from 1, so the default keyAtPoll of -1 never types anything.
        ++polls;
        if (machine && polls == keyAtPoll) machine->keyboard.press(0x1E61);
    }
    bool quitRequested() const override { return quit; }

    // Not owned; it stays null until the fixture's SetUp points it at the machine, and service()
    // presses no key before that.
    pc::Machine* machine = nullptr;
    int polls = 0;
    int keyAtPoll = -1;
    bool quit = false;
};

class TypingTest : public ::testing::Test, protected test_support::TestMachine<TypingHost> {
  protected:
    void SetUp() override { host.machine = &machine; }
};

TEST_F(TypingTest, AKeyTypedDuringThePollIsSeenByIt) {
    host.keyAtPoll = 1;
    EXPECT_EQ(dos::bioskey(0x11), 0x1E61);
}

TEST_F(TypingTest, ReadingWaitsForAKey) {
    // Polls 1 to 3 find nothing and are each followed by a wait; the fourth brings the key.
    host.keyAtPoll = 4;
    EXPECT_EQ(dos::bioskey(0x10), 0x1E61);
    EXPECT_EQ(host.now, 3u);  // three 1 ms waits before the key came
}

// No key ever comes here, so the read can return only because it asks quitRequested() while
// waiting; it then gives 0.
TEST_F(TypingTest, ReadingGivesUpWhenTheRunIsToEnd) {
    host.quit = true;
    EXPECT_EQ(dos::bioskey(0x00), 0);
}

}  // namespace
