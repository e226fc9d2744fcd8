/*
 * Checks how a Tree lays out its vertices and segments and how it picks colours and blink periods.
 * Most tests get their tree from makeTree, and the parameterised suite repeats its checks for
 * three level counts. Where exact values matter, a test reseeds dos::srand and either replays the
 * draws by hand or compares two trees, so the number and order of random draws is part of what is
 * tested. Segment 0 is the trunk and carries the star's colours, which is why the loops over
 * branches start at 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "scene/colour_pairs.h"
#include "scene/tree.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

using scene::Tree;

class TreeTest : public SceneTest {
  protected:
    // Replaces the fixture's tree, so a reference from an earlier call in the same test dangles
    // after a second one. Generation draws random numbers, so a test that needs a known tree must
    // seed before calling this.
    Tree& makeTree(int16_t levels, bool mono = false) {
        tree = std::make_unique<Tree>(viewer, graphics, levels);
        tree->generate(0, 0, 0, scene::kWhitePair, mono);
        return *tree;
    }
    std::unique_ptr<Tree> tree;
};

// The bulb entries checked fit a table of sixteen second colours for each first colour: entry 17
// is 16 + 1, the second first colour with second colour 1. The flake pairs begin at 112.
TEST(ColourPairs, BulbPairsThenFlakePairs) {
    EXPECT_EQ(scene::colourPairs[0].first, 6);
    EXPECT_EQ(scene::colourPairs[0].second, 0);
    EXPECT_EQ(scene::colourPairs[17].first, 7);
    EXPECT_EQ(scene::colourPairs[17].second, 1);
    EXPECT_EQ(scene::colourPairs[111].first, 14);
    EXPECT_EQ(scene::colourPairs[111].second, 15);
    EXPECT_EQ(scene::colourPairs[112].first, 15);
    EXPECT_EQ(scene::colourPairs[112].second, 15);
    EXPECT_EQ(scene::colourPairs[118].first, 15);
    EXPECT_EQ(scene::colourPairs[118].second, 11);
    EXPECT_EQ(scene::colourPairs[126].first, 2);
    EXPECT_EQ(scene::colourPairs[126].second, 15);
}

// Each level adds three branches to the trunk, so segments = 3 x levels + 1. The trunk has two
// vertices and a branch three, so vertices = 3 x segments - 1: 20 levels give 61 and 182.
struct ShapeCase {
    int16_t levels;
    uint16_t segments;
    uint16_t vertices;
    // H is 4000. For 50 levels this is 800 + 61.6 = 861.6, and 861 is expected because the height
    // is truncated, not rounded.
    int32_t firstTrunkHeight;  // trunc(0.2 H + 0.77 H / levels)
};

class TreeShape : public TreeTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TreeShape, CountsAndFirstLevel) {
    const ShapeCase& c = GetParam();
    Tree& t = makeTree(c.levels);
    EXPECT_EQ(t.segmentCount(), c.segments);
    EXPECT_EQ(t.vertexCount(), c.vertices);
    EXPECT_EQ(t.vertex(0).position, (korvex::WorldPoint{0, 0, 0}));
    EXPECT_EQ(t.vertex(1).position, (korvex::WorldPoint{0, 4000, 0}));
    EXPECT_EQ(t.vertex(2).position.y, c.firstTrunkHeight);
    const scene::TreeSegment& trunk = t.segment(0);
    EXPECT_EQ(trunk.inner, 0);
    EXPECT_EQ(trunk.outer, 1);
    // The trunk's bulb is its outer end, so it takes no third vertex. That shifts the numbering of
    // the branches: branch j starts at vertex 3j - 1.
    EXPECT_EQ(trunk.bulb, 1);
}

TEST_P(TreeShape, LevelsOfThreeBranchesClimbTheTrunk) {
    const ShapeCase& c = GetParam();
    Tree& t = makeTree(c.levels);
    int32_t previous = 0;
    for (int j = 1; j < t.segmentCount(); j += 3) {
        const korvex::WorldPoint& p = t.vertex(t.segment(j).inner).position;
        for (int k = 0; k < 3; ++k) {
            const scene::TreeSegment& s = t.segment(j + k);
            // Branch 1 owns vertices 2, 3 and 4, branch 2 owns 5, 6 and 7. The branches of a level
            // start at the same point but do not share a vertex.
            EXPECT_EQ(s.inner, 3 * (j + k) - 1);
            EXPECT_EQ(s.outer, 3 * (j + k));
            EXPECT_EQ(s.bulb, 3 * (j + k) + 1);
            EXPECT_EQ(t.vertex(s.inner).position, p) << "branch " << j + k;
        }
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.z, 0);
        // Each level about one step above the last (the jitter is a fifth of a step).
        EXPECT_GT(p.y, previous);
        previous = p.y;
    }
    // The last level lies near 0.2 H + 0.77 H = 3880, so 3600 leaves ample room for the jitter.
    EXPECT_GT(previous, 0.9 * 4000);
}

TEST_P(TreeShape, BranchesDroopAndCarryTheirBulbs) {
    const ShapeCase& c = GetParam();
    Tree& t = makeTree(c.levels);
    const double pi = std::acos(-1.0);
    for (int j = 1; j < t.segmentCount(); ++j) {
        const scene::TreeSegment& s = t.segment(j);
        const korvex::WorldPoint& in = t.vertex(s.inner).position;
        const korvex::WorldPoint& out = t.vertex(s.outer).position;
        const korvex::WorldPoint& bulb = t.vertex(s.bulb).position;
        SCOPED_TRACE(j);
        EXPECT_LT(out.y, in.y);

        // The branch points 31.9 to 53.1 degrees below the horizontal.
        const double bx = out.x - in.x, by = out.y - in.y, bz = out.z - in.z;
        const double length = std::sqrt(bx * bx + by * by + bz * bz);
        const double below = std::atan2(-by, std::hypot(bx, bz)) * 180 / pi;
        EXPECT_GE(below, 31.0);
        EXPECT_LE(below, 54.0);

        // Its length falls with height: (1 - c/H) x 1400 + 80, the lowest ring 0.85 of it.
        const double levelHeight = in.y - (0.77 * 4000 / c.levels);
        double expected = (1 - levelHeight / 4000) * 1400 + 80;
        if (j <= 3) expected *= 0.85;
        EXPECT_NEAR(length, expected, 4.0);

        // The bulb lies on the branch, between a fifth of its length and its tip.
        const double ux = bulb.x - in.x, uy = bulb.y - in.y, uz = bulb.z - in.z;
        const double d = std::sqrt(ux * ux + uy * uy + uz * uz);
        // The cross product's size divided by the branch length is the bulb's distance from the
        // branch's line. It cannot tell the two directions along that line apart, so the dot
        // product below must be positive as well.
        const double cx = uy * bz - uz * by, cy = uz * bx - ux * bz, cz = ux * by - uy * bx;
        EXPECT_LE(std::sqrt(cx * cx + cy * cy + cz * cz) / length, 3.5);
        EXPECT_GT(ux * bx + uy * by + uz * bz, 0.0);
        EXPECT_GE(d, std::trunc(expected / 5) - 3);
        EXPECT_LT(d, std::trunc(expected) + 2);
    }
}

TEST_P(TreeShape, MonoGivesOneBulbPair) {
    const ShapeCase& c = GetParam();
    Tree& t = makeTree(c.levels, true);
    const scene::TreeSegment& first = t.segment(1);
    // Equality among the branches alone would also accept a pair from outside the bulb range, so
    // the first branch's pair is looked up there first.
    bool found = false;
    for (int k = 0; k < scene::kBulbPairCount; ++k)
        found |= scene::colourPairs[k].first == first.armColour &&
                 scene::colourPairs[k].second == first.centreColour;
    EXPECT_TRUE(found);
    for (int j = 2; j < t.segmentCount(); ++j) {
        EXPECT_EQ(t.segment(j).armColour, first.armColour);
        EXPECT_EQ(t.segment(j).centreColour, first.centreColour);
    }
}

// 14 and 50 are the limits of the branches setting in the default settings file, and 20 is its
// starting value. The level count becomes the test's name, so it must differ between cases.
INSTANTIATE_TEST_SUITE_P(Levels, TreeShape,
                         ::testing::Values(ShapeCase{14, 43, 128, 1020},
                                           ShapeCase{20, 61, 182, 954},
                                           ShapeCase{50, 151, 452, 861}),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param.levels);
                         });

TEST_F(TreeTest, FirstBranchFollowsTheDrawsInOrder) {
    // Pitch base, heading, then the first branch's elevation and bulb distance,
    // and its pair index.
    dos::srand(99);
    // Angles are in tenths of a degree. The lowest base, 3100, less its jitter of 31 is 306.9
    // degrees, or 53.1 below the horizontal; the highest, 3249 plus 32, is 328.1, or 31.9 below.
    const int16_t pitchBase = 3100 + scene::randomBelow(150);
    const int16_t heading = scene::randomBelow(3600);
    const int16_t pitchJitter = int16_t(pitchBase * 0.01);
    const int16_t pitch =
        int16_t(pitchBase - pitchJitter + scene::randomBelow(int16_t(2 * pitchJitter + 1)));
    // The 0.2 is (954 - 154) / 4000 for the first of 20 levels. The length is 1020, so the bulb
    // distance is drawn from 204 to 1019.
    const double length = 0.85 * ((1 - 0.2) * 1400 + 80);
    const int32_t lo = int32_t(0.2 * length);
    const int32_t hi = int32_t(length);
    const int32_t distance = lo + scene::randomBelow(int16_t(hi - lo));
    const int16_t pair = scene::randomBelow(112);

    // The same seed makes the tree repeat the draws taken above, so one draw more, less or in
    // another order during generation changes the expected values.
    dos::srand(99);
    Tree& t = makeTree(20);
    const korvex::WorldPoint onTrunk{0, 954, 0};
    EXPECT_EQ(t.vertex(3).position, korvex::pointAlong(onTrunk, heading, pitch, int32_t(length)));
    EXPECT_EQ(t.vertex(4).position, korvex::pointAlong(onTrunk, heading, pitch, distance));
    EXPECT_EQ(t.segment(1).armColour, scene::colourPairs[pair].first);
    EXPECT_EQ(t.segment(1).centreColour, scene::colourPairs[pair].second);
}

TEST_F(TreeTest, RebuildGivesANewShapeAndKeepsTheStar) {
    Tree& t = makeTree(20);
    t.applyStarColour(37);
    std::vector<korvex::WorldPoint> before;
    for (int i = 0; i < t.vertexCount(); ++i) before.push_back(t.vertex(i).position);

    t.rebuild(20, 37, false);
    EXPECT_EQ(t.segment(0).armColour, scene::colourPairs[37].first);
    EXPECT_EQ(t.segment(0).centreColour, scene::colourPairs[37].second);
    int moved = 0;
    for (int i = 0; i < t.vertexCount(); ++i) moved += t.vertex(i).position != before[i];
    // Not every vertex can move: the trunk's ends and the first level's height do not depend on
    // the draws.
    EXPECT_GT(moved, t.vertexCount() / 2);

    t.rebuild(33, 37, false);
    EXPECT_EQ(t.segmentCount(), 100);
    EXPECT_EQ(t.vertexCount(), 299);
    EXPECT_EQ(t.segment(0).armColour, scene::colourPairs[37].first);
}

TEST_F(TreeTest, MixedNewColoursAvoidBlackAndKeepTheStar) {
    Tree& t = makeTree(50);
    t.applyStarColour(scene::kWhitePair);
    std::set<int> seen;
    for (int round = 0; round < 20; ++round) {
        t.newLightColours(false);
        for (int j = 1; j < t.segmentCount(); ++j) {
            EXPECT_GE(t.segment(j).armColour, 1);
            EXPECT_LE(t.segment(j).armColour, 15);
            EXPECT_GE(t.segment(j).centreColour, 1);
            EXPECT_LE(t.segment(j).centreColour, 15);
            seen.insert(t.segment(j).armColour);
        }
        EXPECT_EQ(t.segment(0).armColour, 15);
        EXPECT_EQ(t.segment(0).centreColour, 15);
    }
    // Arms of any colour, not only the bulb pairs' seven first colours.
    EXPECT_EQ(seen.size(), 15u);
}

TEST_F(TreeTest, MonoNewColoursAlwaysChangeThePair) {
    Tree& t = makeTree(20, true);
    for (int round = 0; round < 300; ++round) {
        // This has to be a copy, because the segment is changed in place and a reference would be
        // compared with itself. With 112 pairs, a plain redraw would very likely repeat one within
        // 300 rounds.
        const scene::TreeSegment before = t.segment(1);
        t.newLightColours(true);
        const scene::TreeSegment& now = t.segment(1);
        EXPECT_TRUE(now.armColour != before.armColour || now.centreColour != before.centreColour)
            << "round " << round;
        for (int j = 2; j < t.segmentCount(); ++j)
            EXPECT_EQ(t.segment(j).centreColour, now.centreColour);
    }
}

TEST_F(TreeTest, ResetBlinkingDrawsPeriodsInRange) {
    Tree& t = makeTree(50);
    t.resetBlinking();
    std::set<int> periods;
    for (int j = 1; j < t.segmentCount(); ++j) {
        EXPECT_GE(t.segment(j).blinkPeriod, 20);
        EXPECT_LE(t.segment(j).blinkPeriod, 69);
        EXPECT_EQ(t.segment(j).blinkCounter, 0);
        EXPECT_EQ(t.segment(j).lit, 1);
        periods.insert(t.segment(j).blinkPeriod);
    }
    // 150 branches share 50 possible periods, so far more than 30 distinct ones are expected,
    // while a constant or narrow draw fails.
    EXPECT_GT(periods.size(), 30u);
}

TEST_F(TreeTest, BranchesBroughtIntoUseStartDefinedWithoutDraws) {
    Tree& t = makeTree(14);
    t.resetBlinking();
    dos::srand(5);
    t.rebuild(50, scene::kWhitePair, false);
    // With 14 levels segments 0 to 42 existed, so resetBlinking never reached those from 43 on;
    // their blink fields come from the rebuild.
    for (int j = 43; j < t.segmentCount(); ++j) {
        EXPECT_GE(t.segment(j).blinkPeriod, 20);
        EXPECT_LE(t.segment(j).blinkPeriod, 69);
        EXPECT_EQ(t.segment(j).blinkCounter, 0);
        EXPECT_EQ(t.segment(j).lit, 1);
    }
    // A rebuild draws what generation draws, nothing for the new blink fields:
    // the same seed gives the same tree as a fresh one.
    dos::srand(5);
    // Built as a local, since makeTree would destroy the tree that t refers to.
    Tree fresh(viewer, graphics, 50);
    fresh.generate(0, 0, 0, scene::kWhitePair, false);
    for (int i = 0; i < t.vertexCount(); ++i)
        EXPECT_EQ(t.vertex(i).position, fresh.vertex(i).position);
}

}  // namespace
}  // namespace scene_test
