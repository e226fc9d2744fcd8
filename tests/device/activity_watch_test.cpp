// The screen-blanker watch over a machine's mouse driver and UARTs: the
// port table, the collected line status, and the mouse rules of the check.
#include "device/activity_watch.h"

#include <gtest/gtest.h>

#include "device/mouse.h"
#include "pc/bare_host.h"
#include "pc/machine.h"
#include "pc/uart.h"
#include "support/test_machine.h"

namespace device {
namespace {

// Each test starts with the mouse still on its reference at (100, 50), so a plain check() returns
// kNone and a different result comes from what the test itself changes.
class ActivityWatchTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    ActivityWatchTest() {
        machine.mouse.setInstalled(true);
        machine.mouse.moveTo(100, 50);
        // reset() has to follow setInstalled(), because it is the call that finds out whether a
        // driver is there and sets present.
        mouse.reset();
        mouse.readState();
        mouse.takeReference();
        watch.loadPortTable();
    }

    int16_t check(int16_t grace = 0, bool ports = true, bool watchMouse = true) {
        return watch.checkActivity({ports, watchMouse, grace}, &mouse);
    }

    Mouse mouse;
    ActivityWatch watch;
};

TEST_F(ActivityWatchTest, PortTableComesFromTheBiosDataArea) {
    // setBase() counts ports from 1, so port 3 fills entry 2 of the table. The last entry stays 0,
    // the mark of an absent port.
    machine.serial.setBase(3, 0x3E8);
    watch.loadPortTable();
    EXPECT_EQ(watch.portTable(), (std::array<uint16_t, 4>{0x3F8, 0x2F8, 0x3E8, 0}));
    EXPECT_EQ(watch.lineStatusBits(), 0);
}

TEST_F(ActivityWatchTest, OverrunOnAWatchedPortIsReportedBeforeTheMouse) {
    // The second byte arrives before the first is read, which is what raises the overrun. The held
    // button gives check() a mouse result to return as well, so the test shows which one wins.
    machine.serial.receive(2, 'a');
    machine.serial.receive(2, 'b');
    machine.mouse.setButtons(1);
    watch.pollPorts(true);
    EXPECT_EQ(check(), activity::kSerialOverrun);
}

TEST_F(ActivityWatchTest, OtherLineStatusBitsAreCollectedAndCleared) {
    machine.serial.receive(1, 'a');  // data ready, transmitter bits
    watch.pollPorts(true);
    EXPECT_EQ(watch.lineStatusBits() & pc::line_status::kOverrun, 0);
    EXPECT_NE(watch.lineStatusBits() & pc::line_status::kDataReady, 0);
    // The check empties the collected bits even when none of them leads to a report.
    EXPECT_EQ(check(), activity::kNone);
    EXPECT_EQ(watch.lineStatusBits(), 0);
}

// The overrun read once is collected until the check, even though reading
// the register cleared it in the UART.
TEST_F(ActivityWatchTest, OverrunSeenByAnEarlierPollStillCounts) {
    machine.serial.receive(1, 'a');
    machine.serial.receive(1, 'b');
    watch.pollPorts(true);
    // This poll finds the overrun bit already cleared, so a poll that stored the status instead of
    // merging it would lose the overrun.
    watch.pollPorts(true);
    EXPECT_EQ(check(), activity::kSerialOverrun);
}

TEST_F(ActivityWatchTest, PortsAreNotReadWhenNotWatchedOrAbsent) {
    machine.serial.receive(1, 'a');
    machine.serial.receive(1, 'b');
    watch.pollPorts(false);
    EXPECT_EQ(watch.lineStatusBits(), 0);
    EXPECT_EQ(check(0, false), activity::kNone);

    machine.serial.setBase(1, 0);
    watch.loadPortTable();
    watch.pollPorts(true);
    // Only the overrun bit is tested, because port 2 is still in the table and its transmitter
    // bits may be collected.
    EXPECT_EQ(watch.lineStatusBits() & pc::line_status::kOverrun, 0);
}

TEST_F(ActivityWatchTest, StillMouseWithAButtonHeld) {
    EXPECT_EQ(check(), activity::kNone);
    machine.mouse.setButtons(1);
    EXPECT_EQ(check(50), activity::kButtonHeld) << "also in the grace frames";
    machine.mouse.setButtons(2);
    EXPECT_EQ(check(), activity::kButtonHeld);
    machine.mouse.setButtons(4);
    EXPECT_EQ(check(), activity::kNone) << "the middle button is not asked";
}

TEST_F(ActivityWatchTest, MotionInTheGraceFramesMovesTheReference) {
    machine.mouse.moveTo(120, 60);
    uint64_t before = host.now;
    // The motion is excused, but the reference moves with it. Otherwise the second check, with no
    // grace left, would report the old motion.
    EXPECT_EQ(check(10), activity::kNone);
    EXPECT_LT(host.now - before, 500u) << "no wait";
    EXPECT_EQ(mouse.referenceX, 120);
    EXPECT_EQ(mouse.referenceY, 60);
    EXPECT_EQ(check(0), activity::kNone) << "the new place counts as still";
}

TEST_F(ActivityWatchTest, MotionAfterTheGraceFramesEndsHalfASecondLater) {
    // One pixel is enough to count as motion.
    machine.mouse.moveTo(101, 50);
    machine.mouse.setButtons(1);  // the motion rule wins over a held button
    uint64_t before = host.now;
    EXPECT_EQ(check(0), activity::kMouseMoved);
    EXPECT_GE(host.now - before, 500u);
}

TEST_F(ActivityWatchTest, WithoutAReferenceMotionOnlyTakesOne) {
    Mouse fresh;
    fresh.reset();
    // -1 marks a mouse without a reference. The check then records (100, 50) instead of comparing
    // with it, even with no grace frames.
    EXPECT_EQ(fresh.referenceX, -1);
    EXPECT_EQ(watch.checkActivity({false, true, 0}, &fresh), activity::kNone);
    EXPECT_EQ(fresh.referenceX, 100);
    EXPECT_EQ(fresh.referenceY, 50);
}

TEST_F(ActivityWatchTest, NoMouseDriverMeansNoMouseWatch) {
    machine.mouse.setInstalled(false);
    Mouse absent;
    absent.reset();
    EXPECT_EQ(absent.present, 0);
    machine.mouse.moveTo(300, 300);
    EXPECT_EQ(watch.checkActivity({false, true, 0}, &absent), activity::kNone);
    // The fixture's mouse was reset while the driver was installed and its pointer has since moved
    // to (300, 300), so only the cleared watch flag keeps this check quiet.
    EXPECT_EQ(check(0, false, false), activity::kNone) << "the mouse not watched";
}

TEST(MouseTest, ButtonNumbersAndTheDriversRegisters) {
    test_support::TestMachine<> test;
    pc::Machine& machine = test.machine;
    Mouse mouse;
    mouse.reset();
    EXPECT_NE(mouse.present, 0);
    machine.mouse.moveTo(7, 9);
    machine.mouse.setButtons(7);
    // readState() keeps the two low button bits, so 7 becomes 3, while isButtonDown() leaves the
    // driver's whole value in buttons. Code reading buttons must know which call came last.
    mouse.readState();
    EXPECT_EQ(mouse.buttons, 3) << "left and right only";
    EXPECT_EQ(mouse.x, 7);
    EXPECT_EQ(mouse.y, 9);
    EXPECT_EQ(mouse.isButtonDown(0), 1);
    EXPECT_EQ(mouse.isButtonDown(1), 1);
    EXPECT_EQ(mouse.isButtonDown(2), 1);
    EXPECT_EQ(mouse.isButtonDown(3), 0);
    EXPECT_EQ(mouse.buttons, 7) << "the call was made";
    machine.mouse.setButtons(0);
    // There is no readState() in between: isButtonDown() asks the driver itself.
    EXPECT_EQ(mouse.isButtonDown(0), 0);
}

}  // namespace
}  // namespace device
