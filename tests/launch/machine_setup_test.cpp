/*
 * Runs launch::setUpMachine on a test machine, then reads the outcome the way a DOS program would:
 * serial port words at segment 40h, and the date through getdate.
 */
#include "launch/machine_setup.h"

#include <gtest/gtest.h>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "support/test_machine.h"

namespace {

TEST(MachineSetup, PutsTheSerialTableAndTheDateWhereTheProgramReadsThem) {
    test_support::TestMachine<> test;
    pc::Machine& machine = test.machine;
    launch::HostOptions options;
    options.headless = true;
    // The bases fill the words at offsets 0, 2, 4 and 6 in order. The 0 in second place is stored
    // as it is, so the later ports do not move up.
    options.serialBases = {0x2E8, 0, 0x3E8, 0xFFFF};
    options.date = pc::CalendarDay{2024, 2, 29};
    launch::setUpMachine(machine, options);

    EXPECT_EQ(dos::peek(0x40, 0), 0x2E8);
    EXPECT_EQ(dos::peek(0x40, 2), 0);
    EXPECT_EQ(dos::peek(0x40, 4), 0x3E8);
    EXPECT_EQ(dos::peek(0x40, 6), 0xFFFF);
    dos::date today{};
    dos::getdate(&today);
    EXPECT_EQ(today.da_year, 2024);
    EXPECT_EQ(today.da_mon, 2);
    EXPECT_EQ(today.da_day, 29);
}

TEST(MachineSetup, DefaultsToTwoSerialPorts) {
    test_support::TestMachine<> test;
    pc::Machine& machine = test.machine;
    launch::HostOptions options;
    options.headless = true;
    launch::setUpMachine(machine, options);
    EXPECT_EQ(dos::peek(0x40, 0), 0x3F8);
    EXPECT_EQ(dos::peek(0x40, 2), 0x2F8);
    EXPECT_EQ(dos::peek(0x40, 4), 0);
    EXPECT_EQ(dos::peek(0x40, 6), 0);
}

}  // namespace
