/*
 * Draws a generated tree and reads the pixels back, using the screen points the tree stored for a
 * page to know where to look. Segment 0 is the trunk, from vertex 0 at the base to vertex 1 at the
 * top, and its bulb is the star; the branches start at segment 1. draw projects the points for the
 * active page, paints them and, with lights and blinking on, moves the blink counters one frame
 * on. The area eraseBox clears follows from the last draw on that page, so the two-page tests
 * toggle, erase and then draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "device/plotting.h"
#include "scene/colour_pairs.h"
#include "scene/tree.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

using scene::Tree;
using scene::TreeLights;

constexpr TreeLights kBare{.lightsOn = false, .starOn = false, .blinking = false};
constexpr TreeLights kLit{.lightsOn = true, .starOn = true, .blinking = false};
// A draw with these settings counts one blink frame, so the number of draws is the clock of the
// blink tests.
constexpr TreeLights kBlinking{.lightsOn = true, .starOn = true, .blinking = true};

class TreeDrawing : public SceneTest {
  protected:
    TreeDrawing() : tree(viewer, graphics, 20) {
        // The start of a search for the extremes: the smallest x and y begin at the far edge and
        // the largest at 0, so that points inside the window replace them.
        tree.setBoxStart(bgi::getmaxx(), bgi::getmaxy(), 0, 0);
        tree.generate(0, 0, 0, scene::kWhitePair, false);
    }

    // The page cleared, the tree drawn on it, the registers restored as the
    // main loop does after drawing.
    void drawAlone(const TreeLights& lights) {
        graphics.clearViewport();
        tree.draw(lights);
        device::resetGraphicsRegisters();
    }

    Tree tree;
};

TEST_F(TreeDrawing, TrunkBrownBranchesGreen) {
    drawAlone(kBare);
    const int page = graphics.activePage();
    const std::vector<int> counts = colourCounts(page);
    EXPECT_GT(counts[Tree::kTrunkColour], 40);
    EXPECT_GT(counts[Tree::kBranchColour], 800);
    // The three counts fill the whole page, so no bulb, star or stray colour is on it.
    EXPECT_EQ(counts[0] + counts[Tree::kTrunkColour] + counts[Tree::kBranchColour], 640 * 350);

    // Brown only on the trunk's line, from its base up to where the lowest
    // ring of branches starts to cover it.
    const korvex::ScreenPoint& base = tree.vertex(0).screen[page];
    const korvex::ScreenPoint& top = tree.vertex(1).screen[page];
    ASSERT_TRUE(base.visible && top.visible);
    EXPECT_EQ(activePixel(base.x, base.y), Tree::kTrunkColour);
    EXPECT_EQ(activePixel(base.x + (top.x - base.x) / 10, base.y + (top.y - base.y) / 10),
              Tree::kTrunkColour);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            if (activePixel(x, y) == Tree::kTrunkColour) {
                EXPECT_GE(x, std::min(base.x, top.x));
                EXPECT_LE(x, std::max(base.x, top.x));
                EXPECT_GE(y, top.y);
                EXPECT_LE(y, base.y);
            }
    // Nothing was drawn on the page that is shown.
    EXPECT_EQ(litPixels(1 - page), 0);
}

TEST_F(TreeDrawing, StarIsThreeMarkersAroundTheTrunkTop) {
    // Close enough that the top ring of branches stays clear of the star.
    viewer.setMagnification(200);
    placeViewer(5400, 4000, 5400, 4000);
    tree.applyStarColour(118);  // white arms, teal centres
    drawAlone(TreeLights{.lightsOn = false, .starOn = true, .blinking = false});
    const korvex::ScreenPoint& top = tree.vertex(1).screen[graphics.activePage()];
    ASSERT_TRUE(top.visible);
    // Marker coordinates count from one pixel inside the window's corner.
    const int offsets[3][2] = {{1, 0}, {-1, -1}, {-2, 0}};
    // With the inset of one the centres lie at +2,+1, at 0,0 and at -1,+1 from the projected top.
    // The arms checked below are ones no other marker touches; the right arm of the third marker
    // and the lower arm of the second, for instance, share a pixel.
    for (const auto& o : offsets) {
        const int cx = top.x + o[0] + 1, cy = top.y + o[1] + 1;
        SCOPED_TRACE(testing::Message() << "centre " << cx << "," << cy);
        EXPECT_EQ(activePixel(cx, cy), 11);
    }
    // The outer arms of the three markers.
    EXPECT_EQ(activePixel(top.x + 3, top.y + 1), 15);
    EXPECT_EQ(activePixel(top.x + 2, top.y + 2), 15);
    EXPECT_EQ(activePixel(top.x, top.y - 1), 15);
    EXPECT_EQ(activePixel(top.x - 2, top.y + 1), 15);
    EXPECT_EQ(activePixel(top.x - 1, top.y + 2), 15);

    drawAlone(kBare);
    // The middle marker's centre is left out because it falls on the trunk's top end, where the
    // trunk's own colour may show.
    EXPECT_EQ(activePixel(top.x + 2, top.y + 1), 0);
    EXPECT_EQ(activePixel(top.x - 1, top.y + 1), 0);
}

TEST_F(TreeDrawing, BulbsShowTheirPairs) {
    tree.newLightColours(false);
    drawAlone(TreeLights{.lightsOn = true, .starOn = false, .blinking = false});
    const int page = graphics.activePage();
    int shown = 0;
    for (int j = 1; j < tree.segmentCount(); ++j) {
        const scene::TreeSegment& s = tree.segment(j);
        // The pixel read below is one right of and one below this point, because a bulb is a
        // marker and counts from inside the window's corner.
        const korvex::ScreenPoint& b = tree.vertex(s.bulb).screen[page];
        if (!b.visible) continue;
        // A later branch line may cover part of an earlier bulb.
        shown += activePixel(b.x + 1, b.y + 1) == s.centreColour;
    }
    EXPECT_GT(shown, 50);
}

TEST_F(TreeDrawing, BulbOfPeriodTwentyIsLitTwentyFramesAndDarkTwenty) {
    const int page = graphics.activePage();
    constexpr int kFrames = 80;
    for (uint16_t seed = 1; seed < 50; ++seed) {
        dos::srand(seed);
        tree.newLightColours(false);
        tree.resetBlinking();
        // Whether each bulb's centre shows its colour, frame by frame.
        std::vector<std::vector<bool>> shown(tree.segmentCount());
        for (int frame = 0; frame < kFrames; ++frame) {
            // Draws just once per frame: a second draw would move the counters on and shift the
            // pattern.
            drawAlone(kBlinking);
            for (int j = 1; j < tree.segmentCount(); ++j) {
                const scene::TreeSegment& s = tree.segment(j);
                const korvex::ScreenPoint& b = tree.vertex(s.bulb).screen[page];
                shown[j].push_back(b.visible && activePixel(b.x + 1, b.y + 1) == s.centreColour);
            }
        }
        for (int j = 1; j < tree.segmentCount(); ++j) {
            const scene::TreeSegment& s = tree.segment(j);
            // A bulb not showing in frame 0 is out of sight or covered. One in the branch or trunk
            // colour is passed over because, when dark, the line beneath could show the same
            // colour and look like a lit bulb.
            if (s.blinkPeriod != 20 || !shown[j][0] || s.centreColour == Tree::kBranchColour ||
                s.centreColour == Tree::kTrunkColour)
                continue;
            // Frames 0 to 19 and 40 to 59 must be lit, 20 to 39 and 60 to 79 dark, so the bulb is
            // seen going out, coming back and going out again.
            for (int frame = 0; frame < kFrames; ++frame)
                EXPECT_EQ(shown[j][frame], (frame / 20) % 2 == 0) << "frame " << frame;
            return;
        }
    }
    FAIL() << "no bulb of period 20 in sight";
}

TEST_F(TreeDrawing, EveryBulbBlinksOnItsOwnPeriod) {
    tree.resetBlinking();
    const int n = tree.segmentCount();
    std::vector<std::vector<uint8_t>> history(n);
    for (int frame = 0; frame < 150; ++frame) {
        // Read before the draw, so entry 0 is the state resetBlinking left. With a period of 20,
        // frame 45 gives 45 / 20 = 2, which is even and so lit.
        for (int j = 1; j < n; ++j) history[j].push_back(tree.segment(j).lit);
        tree.draw(kBlinking);
    }
    for (int j = 1; j < n; ++j) {
        const int period = tree.segment(j).blinkPeriod;
        for (int frame = 0; frame < 150; ++frame)
            ASSERT_EQ(history[j][frame], (frame / period) % 2 == 0 ? 1 : 0)
                << "branch " << j << " frame " << frame;
    }
}

TEST_F(TreeDrawing, LightsOffDrawNoBulbsAndStopTheCounters) {
    tree.resetBlinking();
    // Seven draws move the counters on from where resetBlinking put them, so that a reset as well
    // as a further count could be noticed.
    for (int frame = 0; frame < 7; ++frame) tree.draw(kBlinking);
    std::vector<scene::TreeSegment> before;
    for (int j = 0; j < tree.segmentCount(); ++j) before.push_back(tree.segment(j));
    for (int frame = 0; frame < 50; ++frame) drawAlone(kBare);
    for (int j = 1; j < tree.segmentCount(); ++j) {
        EXPECT_EQ(tree.segment(j).blinkCounter, before[j].blinkCounter);
        EXPECT_EQ(tree.segment(j).lit, before[j].lit);
    }
    // Blinking off: counters stand still too, every bulb shown.
    for (int frame = 0; frame < 50; ++frame) tree.draw(kLit);
    for (int j = 1; j < tree.segmentCount(); ++j)
        EXPECT_EQ(tree.segment(j).blinkCounter, before[j].blinkCounter);
}

TEST_F(TreeDrawing, TrunkOutOfSightHidesTrunkAndStarNotBranches) {
    // Close to the tree and looking up or down at it, one trunk end leaves the
    // projection's range.
    const double places[][4] = {
        {400, 4300, 400, 4200}, {600, 300, 600, 500}, {300, 4600, 300, 4500}, {800, 100, 800, 200}};
    const int page = graphics.activePage();
    for (const auto& at : places) {
        placeViewer(at[0], at[1], at[2], at[3]);
        tree.project();
        const korvex::ScreenPoint& base = tree.vertex(0).screen[page];
        const korvex::ScreenPoint& top = tree.vertex(1).screen[page];
        // The rule needs a view with just one trunk end in sight; the first such place runs the
        // checks and ends the test.
        if (base.visible == top.visible) continue;
        drawAlone(TreeLights{.lightsOn = false, .starOn = true, .blinking = false});
        const std::vector<int> counts = colourCounts(page);
        EXPECT_EQ(counts[Tree::kTrunkColour], 0);
        EXPECT_EQ(counts[15], 0);  // the white star
        EXPECT_GT(counts[Tree::kBranchColour], 0);
        return;
    }
    FAIL() << "no place with one trunk end in sight";
}

TEST(TreeBox, WidenedToWholeDisplayBytes) {
    struct Case {
        int32_t left, right, wantLeft, wantRight;
    } cases[] = {
        {15, 15, 8, 24},    // margins give 13 and 17
        {10, 14, 8, 16},    // 8 and 16 already whole bytes
        {2, 100, 0, 104},   // 0 stays, 102 goes up
        {-1, -10, -8, -8},  // below the window: the multiple below, the next above
        {-6, -13, -8, -8},  // -8 stays; -11 goes up to -8
    };
    for (const Case& c : cases) {
        // The cases name the outermost points, and the margin of 2 is added here. For negative
        // values the left edge needs a true floor: -3 has to go to -8, where plain integer
        // division would cut -3 / 8 to 0.
        scene::ScreenBox box{c.left - 2, 0, c.right + 2, 0};
        scene::ScreenBox widened = Tree::widenToDisplayBytes(box);
        EXPECT_EQ(widened.left, c.wantLeft) << c.left;
        EXPECT_EQ(widened.right, c.wantRight) << c.right;
    }
}

TEST_F(TreeDrawing, BoxHoldsEveryPointOnWholeBytes) {
    for (int shift = 0; shift < 24; ++shift) {
        placeViewer(5400 + 7 * shift, 3600, 5400 - 5 * shift, 2000);
        tree.project();
        tree.computeBox();
        const int page = graphics.activePage();
        int32_t minX = 639, maxX = 0, minY = 349, maxY = 0;
        // Points out of sight count as well: the box takes in the stored coordinates of all
        // vertices.
        for (int i = 0; i < tree.vertexCount(); ++i) {
            const korvex::ScreenPoint& s = tree.vertex(i).screen[page];
            minX = std::min<int32_t>(minX, s.x);
            maxX = std::max<int32_t>(maxX, s.x);
            minY = std::min<int32_t>(minY, s.y);
            maxY = std::max<int32_t>(maxY, s.y);
        }
        const scene::ScreenBox& box = tree.box();
        // The margin of 2 holds a bulb, whose centre is one pixel from its point and whose arm
        // reaches one further. Top and bottom keep it exactly, while the sides go out to multiples
        // of 8.
        EXPECT_EQ(box.top, minY - 2);
        EXPECT_EQ(box.bottom, maxY + 2);
        EXPECT_EQ(box.left % 8, 0);
        EXPECT_EQ(box.right % 8, 0);
        EXPECT_LE(box.left, minX - 2);
        // Less than one byte of excess: a smallest x of 15 gives 13, widened to 8, and 8 is above
        // 5.
        EXPECT_GT(box.left, minX - 2 - 8);
        EXPECT_GE(box.right, maxX + 2);
        EXPECT_LT(box.right, maxX + 2 + 8);
    }
}

TEST_F(TreeDrawing, EraseBoxLeavesThePageBlack) {
    tree.resetBlinking();
    tree.newLightColours(false);
    drawAlone(kBlinking);
    ASSERT_GT(litPixels(graphics.activePage()), 1000);
    tree.eraseBox();
    EXPECT_EQ(litPixels(graphics.activePage()), 0);
}

TEST_F(TreeDrawing, EachPageErasedWhereItWasDrawn) {
    // The main loop's frames: the hidden page erased and drawn while the viewer
    // moves, so the two pages hold different views.
    for (int frame = 0; frame < 12; ++frame) {
        graphics.toggleActivePage();
        // Clears what this page got two frames earlier, so it must precede draw, which replaces
        // the page's points with those of the new view.
        tree.eraseBox();
        viewer.orbit(40);
        viewer.turn(40);
        viewer.buildMatrix();
        tree.draw(kBlinking);
        graphics.toggleVisualPage();
        device::resetGraphicsRegisters();
    }
    ASSERT_GT(litPixels(0), 1000);
    ASSERT_GT(litPixels(1), 1000);
    for (int page = 0; page < 2; ++page) {
        graphics.toggleActivePage();
        tree.eraseBox();
    }
    EXPECT_EQ(litPixels(0), 0);
    EXPECT_EQ(litPixels(1), 0);
}

TEST_F(TreeDrawing, EraseBoxOnBothPagesClearsBoth) {
    graphics.toggleActivePage();
    tree.draw(kLit);
    graphics.toggleActivePage();
    tree.draw(kLit);
    device::resetGraphicsRegisters();
    tree.eraseBoxOnBothPages();
    EXPECT_EQ(litPixels(0), 0);
    EXPECT_EQ(litPixels(1), 0);
    EXPECT_EQ(graphics.activePage(), 0);
}

TEST_F(TreeDrawing, LightsOffBlacksOutBulbsAndStarOnBothPages) {
    tree.newLightColours(false);
    for (int page = 0; page < 2; ++page) {
        graphics.toggleActivePage();
        tree.draw(kLit);
    }
    device::resetGraphicsRegisters();
    for (int page = 0; page < 2; ++page) {
        graphics.toggleActivePage();
        tree.eraseLights();
    }
    for (int page = 0; page < 2; ++page) {
        for (int j = 0; j < tree.segmentCount(); ++j) {
            const korvex::ScreenPoint& b = tree.vertex(tree.segment(j).bulb).screen[page];
            // Fatal, because the coordinates of an invisible point would make the pixel check
            // below meaningless.
            ASSERT_TRUE(b.visible);
            const int dx = j == 0 ? 1 : 0;  // the star's first marker
            EXPECT_EQ(pixel(page, b.x + 1 + dx, b.y + 1), 0) << "page " << page << " bulb " << j;
        }
        const std::vector<int> counts = colourCounts(page);
        for (int colour = 1; colour < 16; ++colour) {
            // Trunk and branch lines stay on the page, so their colours are exempt; a bulb in one
            // of these colours is covered by the centre check above.
            if (colour == Tree::kTrunkColour || colour == Tree::kBranchColour) continue;
            EXPECT_EQ(counts[colour], 0) << "colour " << colour;
        }
    }
}

TEST_F(TreeDrawing, ProjectOnBothPagesFollowsTheViewer) {
    tree.projectOnBothPages();
    // The second view makes sure that old points are replaced; the expected ones are then
    // projected straight through the viewer, without the tree.
    placeViewer(4000, 2000, 6000, 1500);
    tree.projectOnBothPages();
    for (int i = 0; i < tree.vertexCount(); ++i) {
        korvex::ScreenPoint expected;
        viewer.projectPoint(tree.vertex(i).position, expected);
        for (int page = 0; page < 2; ++page) {
            EXPECT_EQ(tree.vertex(i).screen[page].x, expected.x);
            EXPECT_EQ(tree.vertex(i).screen[page].y, expected.y);
        }
    }
    EXPECT_EQ(graphics.activePage(), 0);
}

TEST_F(TreeDrawing, UnprojectedPointsStartInvisibleInsideTheWindow) {
    Tree fresh(viewer, graphics, 50);
    fresh.generate(0, 0, 0, scene::kWhitePair, false);
    for (int i = 0; i < fresh.vertexCount(); ++i)
        for (int page = 0; page < 2; ++page) {
            EXPECT_FALSE(fresh.vertex(i).screen[page].visible);
            // An unprojected point would still enter a computed box, which takes in all vertices,
            // so it needs coordinates inside the window.
            EXPECT_EQ(fresh.vertex(i).screen[page].x, 0);
            EXPECT_EQ(fresh.vertex(i).screen[page].y, 0);
        }
}

}  // namespace
}  // namespace scene_test
