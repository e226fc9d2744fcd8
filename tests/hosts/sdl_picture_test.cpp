// The window host's picture: the 4:3 rectangle in any window shape, the
// nearest-pixel stretch (whole page or only the pieces that changed), and
// the change detection that decides what is sent to the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/sdl/page_changes.h"
#include "hosts/sdl/picture_scaler.h"

namespace {

using hosts::PageChanges;
using hosts::PictureRect;
using hosts::PictureScaler;

constexpr uint32_t kBar = 0x12345678;  // what the letterbox holds before and after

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
    PageChanges changes;
    ASSERT_TRUE(changes.compare(after.data(), before.data(), pageWidth, c.pageHeight));
    for (int y = changes.top(); y < changes.bottom(); ++y)
        for (int p = 0; p < 64; ++p)
            if (changes.line(y) >> p & 1)
                scaler.scaleLine(after.data(), y, p * PageChanges::kPiece,
                                 std::min((p + 1) * PageChanges::kPiece, pageWidth), window.data(),
                                 c.windowWidth);

    std::vector<uint32_t> whole(window.size(), kBar);
    scaler.scaleLines(after.data(), 0, c.pageHeight, whole.data(), c.windowWidth);
    EXPECT_TRUE(window == whole);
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

struct ChangeCase {
    const char* name;
    std::vector<int> changedPixels;  // y * 640 + x
    std::vector<std::pair<int, uint64_t>> lines;
    int top, bottom, left, right;
};

TEST(PageChanges, MarksThePiecesThatDifferAndTheirBox) {
    const std::vector<ChangeCase> cases = {
        {"none", {}, {}, 0, 0, 0, 0},
        {"first pixel", {0}, {{0, 1}}, 0, 1, 0, 16},
        {"last pixel", {349 * 640 + 639}, {{349, uint64_t(1) << 39}}, 349, 350, 624, 640},
        {"two pieces of one line, two lines",
         {10 * 640 + 15, 10 * 640 + 16, 20 * 640 + 100},
         {{10, 0b11}, {20, uint64_t(1) << 6}},
         10,
         21,
         0,
         112},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> before = numberedPage(640, 350), after = before;
        for (int i : c.changedPixels) after[size_t(i)] += 1;
        PageChanges changes;
        EXPECT_EQ(changes.compare(after.data(), before.data(), 640, 350), !c.lines.empty());
        std::vector<std::pair<int, uint64_t>> lines;
        for (int y = 0; y < 350; ++y)
            if (changes.line(y) != 0) lines.push_back({y, changes.line(y)});
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(changes.top(), c.top);
        EXPECT_EQ(changes.bottom(), c.bottom);
        EXPECT_EQ(changes.left(), c.left);
        EXPECT_EQ(changes.right(), c.right);
    }
}

TEST(PageChanges, AllCoversEveryPieceOfEveryLine) {
    PageChanges changes;
    changes.all(640, 480);
    EXPECT_EQ(changes.line(0), (uint64_t(1) << 40) - 1);
    EXPECT_EQ(changes.line(479), (uint64_t(1) << 40) - 1);
    EXPECT_EQ(changes.top(), 0);
    EXPECT_EQ(changes.bottom(), 480);
    EXPECT_EQ(changes.left(), 0);
    EXPECT_EQ(changes.right(), 640);
}

}  // namespace
