/*
 * Checks a SnowField through the life of its flakes: spawned high up, lowered by fall, drawn and
 * erased on the active page, and sent up again after lying on the ground. flake(i) gives a
 * reference into the field, so tests place a flake by hand and then watch the field change it. A
 * flake keeps one screen point per page, written by draw and used by erase, so a page has to be
 * erased before the next draw on it.
 */
#include "scene/snow_field.h"

#include <gtest/gtest.h>

#include <array>

#include "device/plotting.h"
#include "scene/colour_pairs.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

using scene::Flake;
using scene::SnowField;

class Snow : public SceneTest {
  protected:
    // A flake placed where the default viewer sees it well inside the screen.
    void placeInSight(Flake& f) {
        // The default viewer's target is the point 0, 2000, 0, so the flake sits exactly where the
        // viewer looks.
        f.position = {0, 2000, 0};
        f.groundTimer = 0;
    }
};

TEST_F(Snow, StartsWithAHundredFlakesInTheirRanges) {
    SnowField snow(viewer, graphics, 2000);
    EXPECT_EQ(snow.count(), 100);
    EXPECT_EQ(snow.capacity(), 2000);
    while (snow.count() < snow.capacity()) snow.addFlakes();
    std::array<int, 6> shapes{};
    for (int i = 0; i < snow.count(); ++i) {
        const Flake& f = snow.flake(i);
        SCOPED_TRACE(i);
        EXPECT_GE(f.position.x, -15000);
        EXPECT_LT(f.position.x, 15000);
        EXPECT_GE(f.position.z, -15000);
        EXPECT_LT(f.position.z, 15000);
        EXPECT_GE(f.position.y, 9000);
        EXPECT_LT(f.position.y, 24000);
        EXPECT_GE(f.colour, 112);
        EXPECT_LE(f.colour, 126);
        ASSERT_TRUE(f.shape == 1 || f.shape == 4 || f.shape == 5);
        ++shapes[f.shape];
        EXPECT_EQ(f.groundTimer, 0);
        EXPECT_FALSE(f.screen[0].visible);
        EXPECT_FALSE(f.screen[1].visible);
    }
    // Three single pixels in five, one cross, one centred cross.
    EXPECT_NEAR(shapes[1], 1200, 120);
    EXPECT_NEAR(shapes[4], 400, 80);
    EXPECT_NEAR(shapes[5], 400, 80);
}

TEST_F(Snow, SpawnDrawsInOrder) {
    dos::srand(77);
    const int16_t x = scene::randomBelow(30000) - 15000;
    const int16_t z = scene::randomBelow(30000) - 15000;
    const int32_t y = 9000 + scene::randomBelow(15000);
    const int16_t colour = 112 + scene::randomBelow(15);
    const int16_t r = scene::randomBelow(5);
    // The same seed again: the constructor has to take its first five draws in the order above, x,
    // z, y, colour, shape, or flake 0 comes out different.
    dos::srand(77);
    SnowField snow(viewer, graphics, 200);
    const Flake& f = snow.flake(0);
    EXPECT_EQ(f.position, (korvex::WorldPoint{x, y, z}));
    EXPECT_EQ(f.colour, colour);
    EXPECT_EQ(f.shape, r >= 2 ? 1 : (r == 0 ? 4 : 5));
}

TEST_F(Snow, LandsWhiteLiesThirtyFramesGreyAtTheEndAndStartsAgain) {
    SnowField snow(viewer, graphics, 200);
    Flake& f = snow.flake(0);
    f.position.y = 100;
    f.colour = 120;
    const Flake before = f;

    snow.fall(120);
    EXPECT_EQ(f.position.y, -20);  // lies where it fell
    EXPECT_EQ(f.groundTimer, 30);
    EXPECT_EQ(f.colour, 112);

    for (int frame = 1; frame < 30; ++frame) {
        snow.fall(120);
        SCOPED_TRACE(frame);
        EXPECT_EQ(f.position.y, -20);
        EXPECT_EQ(f.groundTimer, 30 - frame);
        // The timer reaches 4 at frame 26, so frames 26 to 29 show 114 and those before show 112.
        EXPECT_EQ(f.colour, f.groundTimer <= 4 ? 114 : 112);
    }
    snow.fall(120);  // the timer reaches 0: up again
    EXPECT_EQ(f.groundTimer, 0);
    EXPECT_GE(f.position.y, 9000);
    EXPECT_LT(f.position.y, 24000);
    EXPECT_GE(f.colour, 112);
    EXPECT_LE(f.colour, 126);
    // The new start draws height and colour afresh but keeps x, z and shape.
    EXPECT_EQ(f.position.x, before.position.x);
    EXPECT_EQ(f.position.z, before.position.z);
    EXPECT_EQ(f.shape, before.shape);

    const int32_t top = f.position.y;
    snow.fall(120);
    EXPECT_EQ(f.position.y, top - 120);
}

TEST_F(Snow, ShapesDrawInTheirColours) {
    SnowField snow(viewer, graphics, 200);
    // Paint the page so that an untouched centre shows.
    bgi::setfillstyle(bgi::SOLID_FILL, 3);
    bgi::bar(0, 0, 639, 349);
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    for (int i = 0; i < snow.count(); ++i)
        snow.flake(i).position = {0, -100000, 0};  // out of sight

    // The order of the cases matters, since an erased flake leaves black pixels and the page is
    // not repainted. The single pixel goes first because a cross blackens the pixel above its own
    // centre, which is the single pixel's right neighbour. Shape 4 precedes shape 5, whose erase
    // blackens the centre that shape 4 must leave at 3.
    struct Case {
        uint8_t shape;
        uint8_t colour;
        int centre;  // colour expected at the point
        int arm;     // colour expected one pixel right of it
    } cases[] = {{1, 112, 15, 3}, {4, 116, 3, 15}, {5, 118, 11, 15}, {5, 115, 0, 15}};
    for (const Case& c : cases) {
        Flake& f = snow.flake(0);
        placeInSight(f);
        f.shape = c.shape;
        f.colour = c.colour;
        snow.draw();
        const korvex::ScreenPoint& s = f.screen[graphics.activePage()];
        ASSERT_TRUE(s.visible);
        // A single pixel counts from the window's corner, a cross from one pixel in.
        const int cx = c.shape == 1 ? s.x : s.x + 1, cy = c.shape == 1 ? s.y : s.y + 1;
        SCOPED_TRACE(testing::Message() << "shape " << int(c.shape));
        EXPECT_EQ(activePixel(cx, cy), c.centre);
        EXPECT_EQ(activePixel(cx + 1, cy), c.arm);
        EXPECT_EQ(activePixel(cx, cy - 1), c.arm);
        snow.erase();
        // Erasing blackens just the pixels the shape set: the centre of shape 4 and the neighbours
        // of shape 1 keep the painted 3.
        EXPECT_EQ(activePixel(cx, cy), c.shape == 4 ? 3 : 0);
        EXPECT_EQ(activePixel(cx + 1, cy), c.shape == 1 ? 3 : 0);
    }
}

TEST_F(Snow, EachPageErasedWhereItWasDrawn) {
    SnowField snow(viewer, graphics, 2000);
    while (snow.count() < snow.capacity()) snow.addFlakes();
    for (int frame = 0; frame < 40; ++frame) {
        graphics.toggleActivePage();
        // Erase needs the points this page got two frames earlier; drawing first would overwrite
        // them and leave the old pixels lit. In the first two frames the points are still
        // invisible, so there is nothing to erase.
        snow.erase();
        snow.fall(320);
        viewer.orbit(20);
        viewer.turn(20);
        viewer.buildMatrix();
        snow.draw();
        graphics.toggleVisualPage();
    }
    ASSERT_GT(litPixels(0), 500);
    ASSERT_GT(litPixels(1), 500);
    for (int page = 0; page < 2; ++page) {
        graphics.toggleActivePage();
        snow.erase();
    }
    EXPECT_EQ(litPixels(0), 0);
    EXPECT_EQ(litPixels(1), 0);
}

TEST_F(Snow, AddingStopsAtTheCapacityAndRemovingKeepsFifty) {
    SnowField snow(viewer, graphics, 230);
    const int expectedAdds[] = {150, 200, 230};
    for (int expected : expectedAdds) {
        snow.addFlakes();
        EXPECT_EQ(snow.count(), expected);
    }
    // The first removal goes from 230 to the multiple of 50 below it, not to 180; at 50 a further
    // call changes nothing.
    const int expectedRemoves[] = {200, 150, 100, 50, 50};
    for (int expected : expectedRemoves) {
        snow.removeFlakes();
        EXPECT_EQ(snow.count(), expected);
    }
}

TEST_F(Snow, NewFlakesInOldSlotsStartUnprojected) {
    SnowField snow(viewer, graphics, 200);
    snow.addFlakes();
    for (int i = 100; i < 150; ++i) placeInSight(snow.flake(i));
    snow.draw();
    snow.removeFlakes();
    // Slots beyond the count keep their old data, here a visible point; without that the check
    // after addFlakes would prove nothing.
    ASSERT_TRUE(snow.flake(120).screen[0].visible);
    snow.addFlakes();
    for (int i = 100; i < 150; ++i) EXPECT_FALSE(snow.flake(i).screen[0].visible) << i;
}

TEST_F(Snow, ReduceLeavesNoTraceOnEitherPage) {
    SnowField snow(viewer, graphics, 2000);
    for (int i = 0; i < snow.count(); ++i) snow.flake(i).position.y = 2000;  // all in sight
    for (int page = 0; page < 2; ++page) {
        graphics.toggleActivePage();
        snow.draw();
    }
    ASSERT_GT(litPixels(0), 100);
    ASSERT_GT(litPixels(1), 100);
    // "Reduce Snow": erase on both pages, then 50 fewer.
    for (int page = 0; page < 2; ++page) {
        graphics.toggleActivePage();
        snow.erase();
    }
    // Follows the erase on both pages, which runs while the 50 flakes to go still belong to the
    // field.
    snow.removeFlakes();
    EXPECT_EQ(snow.count(), 50);
    EXPECT_EQ(litPixels(0), 0);
    EXPECT_EQ(litPixels(1), 0);
}

}  // namespace
}  // namespace scene_test
