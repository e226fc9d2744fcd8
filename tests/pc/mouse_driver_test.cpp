/*
 * Drives the mouse through its host-side setters and reads it back as a program would, by
 * interrupt 33h. Each test moves the pointer or sets the button mask on machine.mouse, then issues
 * a function through call and inspects the returned registers. The press counters are state shared
 * between calls: function 5 reads and clears one button's count, and function 0 clears them.
 */
#include "pc/mouse_driver.h"

#include <gtest/gtest.h>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

class MouseDriverTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    // The function number goes in ax, and bx carries the button for function 5. The other input
    // registers stay as bios::Registers constructs them, which the test without a driver relies on
    // when it expects cx and dx to be 0.
    bios::Registers call(uint16_t ax, uint16_t bx = 0) {
        bios::Registers in, out;
        in.ax = ax;
        in.bx = bx;
        dos::int86(0x33, in, out);
        return out;
    }
};

TEST_F(MouseDriverTest, ResetReportsTheDriverAndItsButtons) {
    bios::Registers r = call(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
}

TEST_F(MouseDriverTest, WithoutADriverTheRegistersStayAsGiven) {
    machine.mouse.setInstalled(false);
    // A position other than 0, 0 makes sure that a driver answering by mistake would show up in cx
    // and dx below.
    machine.mouse.moveTo(5, 6);
    bios::Registers r = call(0, 0x1234);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx, 0x1234);
    r = call(3);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
}

TEST_F(MouseDriverTest, PositionAndButtons) {
    machine.mouse.moveTo(320, 175);
    machine.mouse.setButtons(0x02);
    bios::Registers r = call(3);
    EXPECT_EQ(r.bx, 0x02);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 175);

    machine.mouse.moveTo(-1, 349);
    r = call(3);
    // Coordinates are signed, so -1 travels through the unsigned register as FFFFh.
    EXPECT_EQ(int16_t(r.cx), -1);
    EXPECT_EQ(r.dx, 349);
}

// A press is a bit going from 0 to 1 in the mask, so repeating 0x01 adds nothing. The left button
// goes down at 10, 20 and again at 30, 40: two presses, with the later position reported.
TEST_F(MouseDriverTest, PressInformationCountsPressesSinceLastAsked) {
    machine.mouse.moveTo(10, 20);
    machine.mouse.setButtons(0x01);  // left down at 10, 20
    machine.mouse.moveTo(30, 40);
    machine.mouse.setButtons(0x01);  // still down: no new press
    machine.mouse.setButtons(0x00);
    machine.mouse.setButtons(0x05);  // left and middle down at 30, 40
    machine.mouse.moveTo(50, 60);

    bios::Registers left = call(5, 0);
    EXPECT_EQ(left.ax, 0x05);  // held now
    EXPECT_EQ(left.bx, 2);
    EXPECT_EQ(left.cx, 30);
    EXPECT_EQ(left.dx, 40);

    left = call(5, 0);
    EXPECT_EQ(left.bx, 0);   // counted again from 0
    EXPECT_EQ(left.cx, 30);  // still where it was last pressed

    bios::Registers right = call(5, 1);
    EXPECT_EQ(right.ax, 0x05);
    EXPECT_EQ(right.bx, 0);

    bios::Registers middle = call(5, 2);
    EXPECT_EQ(middle.bx, 1);

    // A button number that does not exist counts no presses and reports the current position, 50,
    // instead of that of a press.
    bios::Registers none = call(5, 3);
    EXPECT_EQ(none.ax, 0x05);
    EXPECT_EQ(none.bx, 0);
    EXPECT_EQ(none.cx, 50);
}

TEST_F(MouseDriverTest, ResetForgetsThePresses) {
    machine.mouse.setButtons(0x01);
    call(0);
    EXPECT_EQ(call(5, 0).bx, 0);
    // Reset clears the count but not the held state: the left button is still down.
    EXPECT_EQ(call(5, 0).ax, 0x01);
}

}  // namespace
