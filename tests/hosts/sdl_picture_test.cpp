// The window host's picture: the 4:3 rectangle in any window shape, the
// nearest-pixel stretch (whole page or only the bytes that changed), and
// the rectangles that are sent to the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/sdl/picture_scaler.h"
#include "hosts/sdl/update_areas.h"
#include "pc/page_changes.h"

namespace {

using hosts::PictureRect;
using hosts::PictureScaler;

constexpr uint32_t kBar = 0x12345678;  // what the letterbox holds before and after

// The display bytes (eight pixels) where two pages of 640 pixels a line differ.
pc::PageChanges changedBytes(const std::vector<uint32_t>& before,
                             const std::vector<uint32_t>& after, int lines) {
    pc::PageChanges changes;
    changes.reset(lines);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changes.markWord(i / 8 / 64, uint64_t(1) << (i / 8 % 64));
    return changes;
}

std::vector<uint32_t> numberedPage(int width, int height, uint32_t salt = 0) {
    std::vector<uint32_t> page(size_t(width) * size_t(height));
    for (size_t i = 0; i < page.size(); ++i) page[i] = 0xFF000000u | (uint32_t(i) ^ salt);
    return page;
}

struct WindowCase {
    int windowWidth, windowHeight;
    int pageHeight;
    PictureRect picture;
};

class PictureTest : public testing::TestWithParam<WindowCase> {};

TEST_P(PictureTest, FillsTheCentred4x3RectangleWithTheNearestPagePixels) {
    const WindowCase& c = GetParam();
    const int pageWidth = 640;
    EXPECT_EQ(hosts::pictureRect(c.windowWidth, c.windowHeight), c.picture);

    PictureScaler scaler;
    scaler.configure(pageWidth, c.pageHeight, c.picture);
    std::vector<uint32_t> page = numberedPage(pageWidth, c.pageHeight);
    std::vector<uint32_t> window(size_t(c.windowWidth) * size_t(c.windowHeight), kBar);
    scaler.scaleLines(page.data(), 0, c.pageHeight, window.data(), c.windowWidth);

    for (int y = 0; y < c.windowHeight; ++y) {
        for (int x = 0; x < c.windowWidth; ++x) {
            uint32_t got = window[size_t(y) * size_t(c.windowWidth) + size_t(x)];
            int px = x - c.picture.x, py = y - c.picture.y;
            if (px < 0 || py < 0 || px >= c.picture.width || py >= c.picture.height) {
                ASSERT_EQ(got, kBar) << "letterbox at " << x << "," << y;
                continue;
            }
            // The page pixel nearest to the centre of the window pixel.
            int sx = int((2 * int64_t(px) + 1) * pageWidth / (2 * int64_t(c.picture.width)));
            int sy = int((2 * int64_t(py) + 1) * c.pageHeight / (2 * int64_t(c.picture.height)));
            ASSERT_EQ(got, page[size_t(sy) * size_t(pageWidth) + size_t(sx)])
                << "picture pixel " << px << "," << py;
        }
    }
}

TEST_P(PictureTest, ChangedPiecesGiveTheSameWindowAsAWholeRedraw) {
    const WindowCase& c = GetParam();
    const int pageWidth = 640;
    PictureScaler scaler;
    scaler.configure(pageWidth, c.pageHeight, c.picture);
    std::vector<uint32_t> before = numberedPage(pageWidth, c.pageHeight);
    std::vector<uint32_t> after = before;
    // Scattered changes: single pixels, a run across piece borders, the
    // first and last pixels of the page.
    for (int i = 0; i < 300; ++i)
        after[size_t((i * 7919) % (pageWidth * c.pageHeight))] ^= 0x00FFFFFF;
    for (int x = 30; x < 100; ++x) after[size_t(5 * pageWidth + x)] = 0xFF00FF00;
    after.front() = after.back() = 0xFFFFFFFF;

    std::vector<uint32_t> window(size_t(c.windowWidth) * size_t(c.windowHeight), kBar);
    scaler.scaleLines(before.data(), 0, c.pageHeight, window.data(), c.windowWidth);
    const pc::PageChanges changes = changedBytes(before, after, c.pageHeight);
    scaler.scaleChanges(changes, after.data(), window.data(), c.windowWidth);

    // Only the window pixels inside the areas to send differ from before.
    std::vector<uint32_t> sent(window.size(), kBar);
    scaler.scaleLines(before.data(), 0, c.pageHeight, sent.data(), c.windowWidth);
    hosts::UpdateAreas areas;
    const std::vector<hosts::WindowArea>& cover = areas.cover(changes, scaler);
    EXPECT_LE(cover.size(), size_t(hosts::UpdateAreas::kMaxAreas));
    for (const hosts::WindowArea& area : cover)
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const size_t at = size_t(y) * size_t(c.windowWidth) + size_t(x);
                sent[at] = window[at];
            }

    std::vector<uint32_t> whole(window.size(), kBar);
    scaler.scaleLines(after.data(), 0, c.pageHeight, whole.data(), c.windowWidth);
    EXPECT_TRUE(window == whole);
    EXPECT_TRUE(sent == whole) << "a change lies outside the areas sent";

    // The same through a clip list: its boxes in y-x bands, and only changed
    // window pixels inside them.
    std::vector<uint32_t> clipped(window.size(), kBar);
    scaler.scaleLines(before.data(), 0, c.pageHeight, clipped.data(), c.windowWidth);
    const std::vector<hosts::WindowArea>& bands = areas.bands(changes, scaler);
    for (size_t i = 0; i < bands.size(); ++i) {
        const hosts::WindowArea& box = bands[i];
        ASSERT_GT(box.width, 0);
        ASSERT_GT(box.height, 0);
        if (i > 0) {
            const hosts::WindowArea& previous = bands[i - 1];
            const bool sameBand = previous.y == box.y;
            ASSERT_TRUE(sameBand
                            ? previous.height == box.height && previous.x + previous.width < box.x
                            : previous.y + previous.height <= box.y)
                << "box " << i << " breaks the bands";
        }
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const size_t at = size_t(y) * size_t(c.windowWidth) + size_t(x);
                clipped[at] = window[at];
            }
    }
    EXPECT_TRUE(clipped == whole) << "a change lies outside the boxes";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PictureTest,
    testing::Values(
        // 2x wide; 350 lines stretched to 960 as a monitor shows them.
        WindowCase{1280, 960, 350, {0, 0, 1280, 960}},
        WindowCase{1280, 960, 480, {0, 0, 1280, 960}},
        // Full screen on wide and tall displays: bars at the sides or above and below.
        WindowCase{1920, 1080, 350, {240, 0, 1440, 1080}},
        WindowCase{1280, 1024, 480, {0, 32, 1280, 960}},
        // Odd shapes: widths that are no multiple of four, and smaller than the page.
        WindowCase{1003, 700, 350, {35, 0, 933, 699}}, WindowCase{500, 500, 480, {0, 62, 500, 375}},
        WindowCase{643, 482, 350, {0, 0, 642, 481}}));

TEST(PictureRect, EmptyWindowGivesNoPicture) {
    EXPECT_EQ(hosts::pictureRect(0, 0), (PictureRect{0, 0, 0, 0}));
    EXPECT_EQ(hosts::pictureRect(100, 0), (PictureRect{50, 0, 0, 0}));
}

// A 350-line page in the 1280 x 960 picture of a 1280 x 1024 screen.
class UpdateAreasTest : public testing::Test {
  protected:
    void SetUp() override {
        scaler.configure(640, 350, {0, 32, 1280, 960});
        changes.reset(350);
    }
    void mark(int line, int byte) {
        const size_t at = size_t(line) * 80 + size_t(byte);
        changes.markWord(at / 64, uint64_t(1) << (at % 64));
    }

    PictureScaler scaler;
    hosts::UpdateAreas areas;
    pc::PageChanges changes;
};

TEST_F(UpdateAreasTest, NothingWholeOrScatteredChanges) {
    EXPECT_TRUE(areas.cover(changes, scaler).empty());

    // One byte alone: the window pixels that show its line and the pair of
    // bytes it belongs to.
    mark(0, 3);
    EXPECT_EQ(areas.cover(changes, scaler),
              (std::vector<hosts::WindowArea>{{32, 32, 32, scaler.firstLine(1)}}));

    // Two far corners: two small areas rather than the box around both.
    changes.reset(350);
    mark(0, 0);
    mark(349, 79);
    const std::vector<hosts::WindowArea> corners = areas.cover(changes, scaler);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_EQ(corners[0], (hosts::WindowArea{0, 32, 32, scaler.firstLine(1)}));
    EXPECT_EQ(corners[1].x, 1280 - 32);
    EXPECT_EQ(corners[1].x + corners[1].width, 1280);
    EXPECT_EQ(corners[1].y + corners[1].height, 32 + 960);

    // A change in every other byte of every line: far too many pieces, sent
    // as one box.
    changes.reset(350);
    for (int line = 0; line < 350; ++line)
        for (int byte = 0; byte < 80; byte += 2) mark(line, byte);
    EXPECT_EQ(areas.cover(changes, scaler), (std::vector<hosts::WindowArea>{{0, 32, 1280, 960}}));

    changes.markWhole();
    EXPECT_EQ(areas.cover(changes, scaler), (std::vector<hosts::WindowArea>{{0, 32, 1280, 960}}));
}

// Boxes close around the changes: one for a byte alone, one for a column of
// bytes changed alike down several lines, a band of their own for lines
// that differ.
TEST_F(UpdateAreasTest, BandsFollowTheChangedBytes) {
    EXPECT_TRUE(areas.bands(changes, scaler).empty());
    auto rows = [&](int from, int to) { return scaler.firstLine(to) - scaler.firstLine(from); };

    mark(0, 3);
    EXPECT_EQ(areas.bands(changes, scaler),
              (std::vector<hosts::WindowArea>{{48, 32, 16, rows(0, 1)}}));

    changes.reset(350);
    for (int line = 10; line < 14; ++line) {
        mark(line, 5);
        mark(line, 6);
        mark(line, 40);
    }
    mark(14, 5);
    const int top = 32 + scaler.firstLine(10);
    EXPECT_EQ(areas.bands(changes, scaler),
              (std::vector<hosts::WindowArea>{{80, top, 32, rows(10, 14)},
                                              {640, top, 16, rows(10, 14)},
                                              {80, top + rows(10, 14), 16, rows(14, 15)}}));

    changes.markWhole();
    EXPECT_EQ(areas.bands(changes, scaler), (std::vector<hosts::WindowArea>{{0, 32, 1280, 960}}));
}

}  // namespace
