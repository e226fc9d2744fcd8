/*
 * Checks hosts::writeSnapshot from two sides: the picture it stores and how it treats the file
 * system. The picture tests draw with the BGI library on a bare machine, write the page at the
 * VGA's start address as a PNG, and compare what is read back with the VGA's own rendering or with
 * known colours. The file tests need no drawing; they prepare a path or folder, write to it, and
 * look at the error or at what is left, including links, permissions and temporary files.
 */
#include "hosts/headless/snapshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pc/bare_host.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "support/png_reader.h"
#include "support/temp_dir.h"

namespace {

class SnapshotTest : public ::testing::Test {
  protected:
    // initgraph takes both values by pointer, so they have to be variables; mode is this
    // function's own copy. A failed ASSERT returns from open() alone, and the test goes on.
    void open(int mode) {
        int driver = bgi::VGA;
        bgi::initgraph(&driver, &mode, "");
        ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    }
    std::string path(const char* name) const { return ::testing::TempDir() + name; }
    // Writes the shown page and reads it back.
    test_support::RgbImage snapshot(const char* name) {
        const std::string file = path(name);
        std::string error;
        test_support::RgbImage image;
        EXPECT_TRUE(hosts::writeSnapshot(m.vga, m.vga.startAddress(), file, error)) << error;
        EXPECT_TRUE(test_support::readPng(file, image, error)) << error;
        std::remove(file.c_str());
        return image;
    }
    void expectShownPage(const test_support::RgbImage& image, int height) const {
        // The sizes are checked first because the loops below index the image by them.
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, height);
        std::vector<uint32_t> shown(size_t(640) * height);
        m.vga.renderShownPage(shown.data());
        // Counted, so that a wrong picture gives one failure and not one for each pixel.
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 640; ++x)
                if (image.pixel(x, y) != (shown[size_t(y) * 640 + x] & 0xFFFFFF)) ++wrong;
        EXPECT_EQ(wrong, 0);
    }

    // Declared in order of need: the machine takes the host and the scope takes the machine.
    // Destruction runs the other way round.
    pc::BareHost host;
    pc::Machine m{host};
    pc::MachineScope scope{m};
};

TEST_F(SnapshotTest, RoundTripsAPatternInAllColours) {
    open(bgi::VGAMED);
    // Sixteen columns of 40 pixels fill the 640. The text uses 15 - c, which never equals c, so it
    // stands out from its bar.
    for (int c = 0; c < 16; ++c) {
        bgi::setfillstyle(bgi::SOLID_FILL, c);
        bgi::bar(c * 40 + 3, 10, c * 40 + 36, 200);
        bgi::setcolor(15 - c);
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
        bgi::outtextxy(c * 40 + 4, 100, "Ab9");
    }
    // Changed after the bars are drawn, so the snapshot has to take its colours from the palette
    // as it stands at the time of writing.
    bgi::setrgbpalette(60, 10, 20, 30);  // entry 12 in a colour of its own
    test_support::RgbImage image = snapshot("pattern.png");
    expectShownPage(image, 350);
    // Six-bit levels become eight-bit ones, in agreement with v * 4 + v / 16: 10 gives 40 (0x28),
    // 20 gives 81 (0x51), 30 gives 121 (0x79). The point x = 500, y = 20 lies in bar 12, above its
    // text.
    EXPECT_EQ(image.pixel(12 * 40 + 20, 20), 0x285179u);  // 10, 20, 30 widened
    EXPECT_EQ(image.pixel(15 * 40 + 20, 20), 0xFFFFFFu);
    EXPECT_EQ(image.pixel(0, 0), 0x000000u);
}

TEST_F(SnapshotTest, ShowsTheVisualPage) {
    open(bgi::VGAMED);
    // Drawing goes to page 1 while page 0 stays black, so a snapshot of the wrong page would miss
    // the yellow.
    bgi::setactivepage(1);
    bgi::setfillstyle(bgi::SOLID_FILL, 14);
    bgi::bar(0, 0, 639, 349);
    bgi::setvisualpage(1);
    EXPECT_EQ(snapshot("page1.png").pixel(320, 175), 0xFFFF55u);
}

TEST_F(SnapshotTest, TakesTheSizeOfTheVgaMode) {
    open(bgi::VGAHI);
    bgi::setfillstyle(bgi::SOLID_FILL, 4);
    bgi::bar(100, 400, 200, 479);
    expectShownPage(snapshot("vga.png"), 480);
}

TEST_F(SnapshotTest, ReportsAFileThatCannotBeWritten) {
    open(bgi::VGAMED);
    const std::string file = path("no-such-directory/shot.png");
    std::string error;
    EXPECT_FALSE(hosts::writeSnapshot(m.vga, m.vga.startAddress(), file, error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    test_support::RgbImage image;
    EXPECT_FALSE(test_support::readPng(file, image, error));
}

// A fresh folder, removed afterwards, and the names in it.
class SnapshotFolder {
  public:
    std::string file(const char* name) const { return dir_.file(name); }
    // Directory order is unspecified, so the names are sorted for comparison with a fixed list.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

  private:
    test_support::TempDir dir_{"yulmr-shot-"};
};

TEST_F(SnapshotTest, AFailedSnapshotLeavesWhatStoodAtThePath) {
    open(bgi::VGAMED);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // Writing through the first two links would reach a device, and a plain open for writing
    // blocks on a FIFO that has no reader. The call must refuse all five cases with the same
    // message.
    const std::vector<Case> cases{
        {"a link to a full device",
         [](const std::string& at) { std::filesystem::create_symlink("/dev/full", at); }},
        {"a link to /dev/null",
         [](const std::string& at) { std::filesystem::create_symlink("/dev/null", at); }},
        {"a FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
        {"a directory", [](const std::string& at) { std::filesystem::create_directory(at); }},
        {"a link to nothing",
         [](const std::string& at) { std::filesystem::create_symlink("nothing.png", at); }},
    };
    for (const Case& c : cases) {
        SnapshotFolder folder;
        const std::string at = folder.file("shot.png");
        c.make(at);
        struct stat before {};
        // lstat looks at the link itself; stat would follow it and fail for the link to nothing.
        ASSERT_EQ(lstat(at.c_str(), &before), 0);
        std::string error;
        EXPECT_FALSE(hosts::writeSnapshot(m.vga, m.vga.startAddress(), at, error)) << c.name;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        struct stat after {};
        ASSERT_EQ(lstat(at.c_str(), &after), 0) << c.name << " was removed";
        // A changed inode would mean that the entry was removed and made anew.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        // No temporary file may remain beside it either.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"}) << c.name;
    }
}

TEST_F(SnapshotTest, AnExistingFileIsReplacedWholeAndALinkStaysALink) {
    open(bgi::VGAMED);
    SnapshotFolder folder;
    const std::string real = folder.file("real.png"), link = folder.file("link.png");
    { std::ofstream(real) << "old picture"; }
    // Set outright because the mode at creation depends on the umask. The new picture has to keep
    // it, as the check of the permission bits below shows.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    std::filesystem::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(hosts::writeSnapshot(m.vga, m.vga.startAddress(), link, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    test_support::RgbImage image;
    EXPECT_TRUE(test_support::readPng(real, image, error)) << error;
    struct stat status {};
    ASSERT_EQ(stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.png", "real.png"}));
}

// What killed runs left beside the picture goes; a file of a run that still
// goes on, or of another name, stays.
TEST_F(SnapshotTest, TemporaryFilesOfEndedRunsAreRemoved) {
    open(bgi::VGAMED);
    SnapshotFolder folder;
    const pid_t ended = fork();
    // _exit ends the child without running the test program's exit handlers or flushing output
    // buffers copied from the parent.
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, the ended child remains a zombie and its process ID still counts as
    // in use.
    waitpid(ended, nullptr, 0);
    const std::string left = "shot.png.tmp." + std::to_string(ended) + ".a1B2c3";
    // The parent of this process is still running, so its ID stands for a run that goes on.
    const std::string running = "shot.png.tmp." + std::to_string(getppid()) + ".a1B2c3";
    for (const std::string& name : {left, running, std::string("shot.png.tmp.mine")})
        std::ofstream(folder.file(name.c_str())) << "half a picture";
    std::string error;
    ASSERT_TRUE(hosts::writeSnapshot(m.vga, m.vga.startAddress(), folder.file("shot.png"), error))
        << error;
    // This is the sorted order: the digits of the process ID come before the m of mine.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"shot.png", running, "shot.png.tmp.mine"}));
}

}  // namespace
