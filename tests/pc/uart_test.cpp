/*
 * Exercises the emulated serial ports through the same port addresses a program uses. Characters
 * enter by machine.serial.receive, numbered from port 1, and leave by reading the data register at
 * the port's base; the line status register at base + 5 tells what happened in between. The base
 * addresses come from the BIOS table at segment 40h, so changing an entry moves or removes a port.
 */
#include "pc/uart.h"

#include <gtest/gtest.h>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

using namespace pc::line_status;

// The transmitter bits are set in each status these tests read from a listed port, because sending
// takes no time here.
constexpr uint8_t kIdle = kTransmitHoldingEmpty | kTransmitterEmpty;

class UartTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
};

// The table holds one word for each port, so port n is at offset 2 * (n - 1): setting port 3
// changes offset 4. A port number beyond the table is ignored and reads as base 0.
TEST_F(UartTest, TheBiosListsTwoPorts) {
    EXPECT_EQ(dos::peek(0x40, 0), 0x3F8);
    EXPECT_EQ(dos::peek(0x40, 2), 0x2F8);
    EXPECT_EQ(dos::peek(0x40, 4), 0);
    EXPECT_EQ(dos::peek(0x40, 6), 0);
    machine.serial.setBase(3, 0x3E8);
    EXPECT_EQ(dos::peek(0x40, 4), 0x3E8);
    machine.serial.setBase(5, 0x2E8);  // no such port
    EXPECT_EQ(machine.serial.base(5), 0);
}

TEST_F(UartTest, OverrunWhenACharacterArrivesBeforeTheLastIsRead) {
    EXPECT_EQ(dos::inportb(0x3FD), kIdle);

    machine.serial.receive(1, 'a');
    EXPECT_EQ(dos::inportb(0x3FD), kIdle | kDataReady);
    EXPECT_EQ(dos::inportb(0x3FD), kIdle | kDataReady);  // unread: still ready, no error

    machine.serial.receive(1, 'b');
    // Reading the status has a side effect: it clears the overrun bit but leaves data ready, which
    // goes when the character itself is read.
    EXPECT_EQ(dos::inportb(0x3FD), kIdle | kDataReady | kOverrun);
    EXPECT_EQ(dos::inportb(0x3FD), kIdle | kDataReady);  // reading cleared the error

    EXPECT_EQ(dos::inportb(0x3F8), 'b');  // the later character won
    EXPECT_EQ(dos::inportb(0x3FD), kIdle);
}

TEST_F(UartTest, NoOverrunWhenEachCharacterIsTaken) {
    machine.serial.receive(2, 'x');
    EXPECT_EQ(dos::inportb(0x2F8), 'x');
    machine.serial.receive(2, 'y');
    EXPECT_EQ(dos::inportb(0x2FD), kIdle | kDataReady);
    EXPECT_EQ(dos::inportb(0x3FD), kIdle);  // COM1 saw nothing
}

TEST_F(UartTest, PortsAnswerAtTheBasesTheTableLists) {
    EXPECT_EQ(dos::inportb(0x3ED), 0xFF);  // no COM3
    // The character arrives while the port has no base and is kept, so it is ready as soon as the
    // table lists the port.
    machine.serial.receive(3, 'z');
    machine.serial.setBase(3, 0x3E8);
    EXPECT_EQ(dos::inportb(0x3ED), kIdle | kDataReady);

    // Base 0 takes the port off the bus: reads give FFh and writes are dropped, so the scratch
    // register still holds 0 once the port is back.
    machine.serial.setBase(1, 0);
    EXPECT_EQ(dos::inportb(0x3FD), 0xFF);
    dos::outportb(0x3FF, 0x55);  // goes nowhere
    machine.serial.setBase(1, 0x3F8);
    EXPECT_EQ(dos::inportb(0x3FF), 0);
}

TEST_F(UartTest, RegistersKeepWhatIsWritten) {
    // With bit 7 of line control set, base and base + 1 are the divisor's two halves; with it
    // clear they are data and interrupt enable, where the low four bits are kept.
    dos::outportb(0x3FB, 0x80);  // divisor latch on
    dos::outportb(0x3F8, 0x0C);
    dos::outportb(0x3F9, 0x00);
    EXPECT_EQ(dos::inportb(0x3F8), 0x0C);
    dos::outportb(0x3FB, 0x03);  // 8 bits, latch off
    EXPECT_EQ(dos::inportb(0x3FB), 0x03);
    dos::outportb(0x3F9, 0xFF);
    EXPECT_EQ(dos::inportb(0x3F9), 0x0F);
    dos::outportb(0x3FF, 0xA5);
    EXPECT_EQ(dos::inportb(0x3FF), 0xA5);
    EXPECT_EQ(dos::inportb(0x3FA), 0x01);  // no interrupt pending
    dos::outportb(0x3F8, 'q');             // sent at once
    EXPECT_EQ(dos::inportb(0x3FD), kIdle);
}

// A host whose line delivers characters while the program polls.
class LineHost : public pc::BareHost {
  public:
    void service() override {
        // The pointer is null until the test sets it, since the machine is built from the host and
        // so comes second.
        if (machine) machine->serial.receive(1, '!');
    }
    pc::Machine* machine = nullptr;
};

TEST(UartPolling, ReadingAPortTakesInWhatTheHostReceived) {
    LineHost host;
    pc::Machine machine(host);
    pc::MachineScope s(machine);
    host.machine = &machine;
    EXPECT_EQ(dos::inportb(0x3FD), kIdle | kDataReady);
    // Each port read lets the host deliver first, so the second read finds another character on
    // top of the unread one.
    EXPECT_EQ(dos::inportb(0x3FD), kIdle | kDataReady | kOverrun);
}

}  // namespace
