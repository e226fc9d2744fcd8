/*
 * Drives hosts::HeadlessHost through a pc::Machine and checks what a program run without a display
 * would meet. Options are parsed from text, the host is built from them, and the machine and its
 * scope are built on the host before it is attached. From then on two things bring scheduled input
 * and snapshots: flips made through the CRTC ports advance the frame count, and clock readings and
 * delays advance the milliseconds. Results are read back through the machine's keyboard, mouse and
 * serial ports, or from PNG files in a temporary working directory.
 */
#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "pc/dos.h"
#include "pc/machine.h"
#include "support/png_reader.h"
#include "support/temp_dir.h"

namespace {

using hosts::HeadlessHost;
using hosts::HeadlessOptions;

HeadlessOptions parse(std::initializer_list<const char*> args) {
    HeadlessOptions options;
    std::string error;
    for (const char* arg : args)
        EXPECT_EQ(cli::takeOption(hosts::kHeadlessOptions, arg, options, error),
                  cli::OptionResult::Taken)
            << arg << ": " << error;
    return options;
}

// A machine run by a headless host with the options given, in a directory of
// its own for the snapshots.
class HeadlessRun : public testing::Test {
  protected:
    // May be called again within a test. The scope refers to the machine and the machine to the
    // host, so the old ones go in that order before a new host replaces the old.
    void start(std::initializer_list<const char*> args) {
        scope_.reset();
        machine_.reset();
        host_ = std::make_unique<HeadlessHost>(parse(args));
        machine_ = std::make_unique<pc::Machine>(*host_);
        scope_ = std::make_unique<pc::MachineScope>(*machine_);
        host_->attach(*machine_);
    }
    // Snapshot options name files relative to the working directory, so the test moves into a
    // directory of its own.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    // Leaves the directory before temp_ is destroyed with the fixture's members.
    void TearDown() override {
        scope_.reset();
        std::filesystem::current_path(previous_);
    }

    // Shows the page at start through the CRTC, as the graphics library does.
    void showPage(uint16_t start) {
        // Register 0x0C takes the high byte of the start address and 0x0D the low one: 0x8000 goes
        // out as 0x80, then 0x00. The addresses used here differ in the high byte alone, so a call
        // changes the address at most once.
        dos::outportb(0x3D4, 0x0C);
        dos::outportb(0x3D5, uint8_t(start >> 8));
        dos::outportb(0x3D4, 0x0D);
        dos::outportb(0x3D5, uint8_t(start));
    }
    // Empties the buffer, so a second call returns just what was typed since the first.
    std::vector<uint16_t> waitingKeys() {
        std::vector<uint16_t> keys;
        while (auto key = machine_->keyboard.read(pc::KeyServices::Enhanced)) keys.push_back(*key);
        return keys;
    }
    uint32_t snapshotPixel(const char* file, int x, int y) {
        test_support::RgbImage image;
        std::string error;
        EXPECT_TRUE(test_support::readPng((dir_ / file).string(), image, error)) << error;
        // 0xDEAD is neither the black nor the white the tests expect, so a picture too narrow for
        // x fails the comparison as well.
        return image.width > x ? image.pixel(x, y) : 0xDEAD;
    }

    // dir_ is initialised from temp_, so temp_ has to be declared first.
    test_support::TempDir temp_{"yulemere-headless-"};
    const std::filesystem::path& dir_ = temp_.path();
    std::filesystem::path previous_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<pc::MachineScope> scope_;
};

TEST_F(HeadlessRun, TheClockMovesOnlyByReadsAndWaits) {
    start({});
    EXPECT_EQ(host_->now(), 0u);
    host_->service();
    showPage(0x8000);  // a flip
    EXPECT_EQ(host_->now(), 0u);
    EXPECT_EQ(host_->millis(), 1u);
    EXPECT_EQ(host_->millis(), 2u);
    host_->delay(500);
    // 2 ms from the two readings plus the delay of 500; now() itself adds nothing.
    EXPECT_EQ(host_->now(), 502u);
    // A busy wait on the BIOS ticks ends: every reading moves the clock.
    uint32_t first = machine_->clock.ticks();
    while (machine_->clock.ticks() == first) {
    }
    // A BIOS tick lasts 65536 / 1193182 s, about 55 ms, so the next one is due before 562.
    EXPECT_LT(host_->now(), 502u + 60u);
}

TEST_F(HeadlessRun, StartsOnAFixedWinterEvening) {
    start({});
    dos::date today{};
    dos::getdate(&today);
    EXPECT_EQ(today.da_year, 2025);
    EXPECT_EQ(today.da_mon, 12);
    EXPECT_EQ(today.da_day, 24);
    // Ticks since midnight: 72000 s * 1193182 / 65536 is 1310868 with the fraction dropped. The LL
    // constant keeps the product, about 8.6e10, out of 32-bit arithmetic.
    EXPECT_EQ(dos::biostime(0, 0), 20 * 3600 * 1193182LL / 65536);
    EXPECT_EQ(dos::time(nullptr), 1766606400);  // 2025-12-24 20:00:00 UTC
}

TEST_F(HeadlessRun, KeysArriveAfterTheirFramesFlipInTheOrderGiven) {
    // Frame 0 entries are waiting once start() returns. A key word holds the scan code above the
    // character: 0x1E61 is scan code 0x1E and 'a', while 0x5400 for Shift-F1 has no character.
    start({"--keys=0:a,2:b,1:c,2:ESC", "--keys=0:S-F1"});
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x1E61, 0x5400}));  // before the start
    showPage(0x8000);
    EXPECT_EQ(host_->frame(), 1u);
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x2E63}));
    showPage(0x8000);  // no change of start address: no flip
    EXPECT_EQ(host_->frame(), 1u);
    EXPECT_TRUE(waitingKeys().empty());
    // Second flip: b and ESC share frame 2 and keep their order in the list, though c of frame 1
    // stood between them.
    showPage(0x0000);
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x3062, 0x011B}));
}

TEST_F(HeadlessRun, TimedKeysArriveWhenTheClockReachesThem) {
    start({"--keys=@10:x,@3:y,@10:z"});
    host_->service();
    EXPECT_TRUE(waitingKeys().empty());
    host_->millis();
    host_->millis();
    EXPECT_TRUE(waitingKeys().empty());
    host_->millis();  // 3
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x1579}));
    // Both entries for 10 ms fall due within one delay and keep the order of the list, x before z.
    host_->delay(7);  // 10
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x2D78, 0x2C7A}));
}

TEST_F(HeadlessRun, FramesEndTheRunWithEscapeAtEveryLaterFrame) {
    start({"--frames=2"});
    showPage(0x8000);
    EXPECT_TRUE(waitingKeys().empty());
    showPage(0x0000);
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x011B}));
    // The buffer was emptied after frame 2, so the two escapes below belong to frames 3 and 4.
    showPage(0x8000);
    showPage(0x0000);
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x011B, 0x011B}));
}

TEST_F(HeadlessRun, FramesZeroPressesEscapeBeforeTheStart) {
    start({"--frames=0"});
    EXPECT_EQ(waitingKeys(), (std::vector<uint16_t>{0x011B}));
}

TEST_F(HeadlessRun, TheMouseMovesFromItsFrameOn) {
    // The entry for frame 2 stands first, so entries are chosen by frame and not by their place.
    // Leaving out the buttons means 0.
    start({"--mouse=2:100,50,1", "--mouse=0:7,8"});
    EXPECT_TRUE(machine_->mouse.installed());
    auto at = machine_->mouse.position();
    EXPECT_EQ(at.x, 7);
    EXPECT_EQ(at.y, 8);
    EXPECT_EQ(at.buttons, 0);
    showPage(0x8000);
    // Frame 1 has no entry of its own, so the position from frame 0 holds.
    EXPECT_EQ(machine_->mouse.position().x, 7);
    showPage(0x0000);
    at = machine_->mouse.position();
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 50);
    EXPECT_EQ(at.buttons, 1);
}

TEST_F(HeadlessRun, NoMouseMeansNoDriver) {
    start({"--no-mouse"});
    EXPECT_FALSE(machine_->mouse.installed());
}

TEST_F(HeadlessRun, SerialCharactersOverrunAtTheirFrame) {
    start({"--serial=1:2"});
    // Offset 5 from a port's base is its line status register; 0x2F8 is COM2, the port the option
    // names.
    auto lineStatus = [&] { return dos::inportb(0x2F8 + 5); };
    EXPECT_EQ(lineStatus() & pc::line_status::kOverrun, 0);
    showPage(0x8000);
    EXPECT_NE(lineStatus() & pc::line_status::kOverrun, 0);
    EXPECT_EQ(dos::inportb(0x3F8 + 5) & pc::line_status::kDataReady, 0);  // COM1 got nothing
}

TEST_F(HeadlessRun, FrameZeroIsTheScreenBeforeTheFirstFlip) {
    start({"--snapshot=0:before.png", "--snapshot=1:after.png", "--snapshot=@5:timed.png"});
    ASSERT_TRUE(machine_->setVideoMode(pc::VideoMode::Ega640x350));
    machine_->vga.writeMemory(0x8000, 0xFF);  // page 1 starts with white pixels
    // before.png must hold the page at address 0, still black, although it is this flip to page 1
    // that ends frame 0.
    showPage(0x8000);
    host_->delay(5);
    EXPECT_EQ(snapshotPixel("before.png", 0, 0), 0x000000u);
    EXPECT_EQ(snapshotPixel("after.png", 0, 0), 0xFFFFFFu);
    EXPECT_EQ(snapshotPixel("timed.png", 0, 0), 0xFFFFFFu);
    EXPECT_TRUE(host_->finish());
}

TEST_F(HeadlessRun, FrameZeroOfARunThatNeverFlipsIsTakenAsTheDisplayCloses) {
    start({"--snapshot=0:only.png"});
    ASSERT_TRUE(machine_->setVideoMode(pc::VideoMode::Ega640x350));
    machine_->vga.writeMemory(0, 0xFF);
    // No flip has come, so leaving the graphics mode is the last chance to take frame 0. The file
    // is read before finish() runs, which shows that the mode change wrote it.
    ASSERT_TRUE(machine_->setVideoMode(pc::VideoMode::Text));
    EXPECT_EQ(snapshotPixel("only.png", 0, 0), 0xFFFFFFu);
    EXPECT_TRUE(host_->finish());
}

TEST_F(HeadlessRun, FinishReportsSnapshotsMissedOrNotWritten) {
    start({"--snapshot=1:missing/dir/x.png"});
    ASSERT_TRUE(machine_->setVideoMode(pc::VideoMode::Ega640x350));
    // Capture begins before the flip, so a message counts whether it is printed there or in
    // finish().
    testing::internal::CaptureStderr();
    showPage(0x8000);
    EXPECT_FALSE(host_->finish());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing/dir/x.png"), std::string::npos);

    // Neither moment comes: there is no flip, and nothing moves the clock to 100 ms. Both files
    // must be named, not just the first.
    start({"--snapshot=3:late.png", "--snapshot=@100:later.png"});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host_->finish());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no snapshot late.png"), std::string::npos) << err;
    EXPECT_NE(err.find("no snapshot later.png"), std::string::npos) << err;
}

}  // namespace
