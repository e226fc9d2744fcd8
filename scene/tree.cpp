// The tree's shape and bulb colours, drawn up at random.
#include "scene/tree.h"

#include <algorithm>

#include "device/wrapping.h"
#include "scene/colour_pairs.h"
#include "scene/random.h"

namespace scene {

using korvex::Angle;
using korvex::WorldPoint;

namespace {

// Adds in int and leaves the sum unreduced; generate normalizes pitch and heading before using
// them.
Angle angleSum(int a, int b) {
    return Angle(a + b);
}

void takePair(TreeSegment& segment, int pairIndex) {
    const ColourPair& pair = colourPairAt(pairIndex);
    segment.armColour = uint8_t(pair.first);
    segment.centreColour = uint8_t(pair.second);
}

}  // namespace

Tree::Tree(korvex::Viewer& viewer, device::GraphicsContext& graphics, int16_t levels)
    : viewer_(viewer), graphics_(graphics) {
    setLevels(levels);
    // Bulbs that come into use before the next resetBlinking blink at once,
    // each on its own rhythm, without a random draw.
    for (int j = 0; j < kMaxSegments; ++j) segments_[j].blinkPeriod = uint8_t(20 + (j * 29) % 50);
}

// Slot 0 is the trunk and each level adds three branches, so 5 levels make 16 segments.
void Tree::setLevels(int16_t levels) {
    levels = std::clamp(levels, kMinLevels, kMaxLevels);
    segmentCount_ = uint16_t(levels * 3 + 1);
}

// Vertices 0 and 1 are the trunk's ends; each branch then takes three more: its root on the trunk,
// its tip and its bulb. Sixteen segments thus fill 2 + 15 * 3 = 47 vertices. Blink state is left
// alone.
void Tree::generate(int32_t x, int32_t y, int32_t z, int16_t starColourIndex, bool mono) {
    const double H = height_;
    const unsigned L = (segmentCount_ - 1u) / 3u;

    vertices_[0].position = {x, y, z};
    vertices_[1].position = {x, device::wrapAdd(y, height_), z};
    TreeSegment& trunk = segments_[0];
    trunk.inner = 0;
    trunk.outer = 1;
    trunk.bulb = 1;
    takePair(trunk, starColourIndex);

    double levelHeight = 0.2 * H;  // where the current level is measured from
    const double shortest = 0.02 * H;
    const double lengthScale = 0.35 * H;
    // The steps share 0.77 H, so without jitter the top ring sits 3% below the tip: for H = 1000
    // and 5 levels, 200 + 5 * 154 = 970.
    const double levelStep = (H - 0.03 * H - levelHeight) / L;
    const auto heightJitter = int16_t(korvex::truncToInt32(0.2 * levelStep));
    const int16_t headingJitter = int16_t(1200 * 0.08);  // 96
    // Drawn once per tree, so all branches share one slope, give or take about 1%.
    const auto pitchBase = int16_t(3100 + randomBelow(150));
    const auto pitchJitter = int16_t(korvex::truncToInt32(pitchBase * 0.01));

    int16_t pair = 0;
    if (mono) pair = randomBelow(kBulbPairCount);
    Angle heading = randomBelow(3600);
    int levelCounter = 0;
    uint16_t v = 2;

    for (unsigned j = 1; j < segmentCount_; ++j) {
        const WorldPoint onTrunk{x, korvex::truncToInt32(y + levelHeight + levelStep), z};
        vertices_[v].position = onTrunk;

        Angle pitch = angleSum(pitchBase - pitchJitter, randomBelow(int16_t(2 * pitchJitter + 1)));
        pitch = korvex::normalizeAngle(pitch);
        heading = korvex::normalizeAngle(heading);

        // Branches shorten with height: for H = 1000 the lowest level gets 0.8 * 350 + 20 = 300,
        // cut to 255 below.
        double length = (1.0 - levelHeight / H) * lengthScale + shortest;
        if (j <= 3) length = 0.85 * length;  // the lowest ring is shorter
        vertices_[v + 1].position =
            korvex::pointAlong(onTrunk, heading, pitch, korvex::truncToInt32(length));

        // The bulb hangs between a fifth of the branch and just short of its tip: a length of 250
        // gives 50 to 249.
        const int32_t lo = korvex::truncToInt32(0.2 * length);
        const int32_t hi = korvex::truncToInt32(length);
        const int32_t distance = lo + randomBelow(int16_t(hi - lo));
        vertices_[v + 2].position = korvex::pointAlong(onTrunk, heading, pitch, distance);

        TreeSegment& branch = segments_[j];
        branch.inner = v;
        branch.outer = uint16_t(v + 1);
        branch.bulb = uint16_t(v + 2);
        v = uint16_t(v + 3);

        if (!mono) pair = randomBelow(kBulbPairCount);
        takePair(branch, pair);

        if (++levelCounter == 3) {
            // Drawing below 2 * jitter + 1 and subtracting the jitter gives a whole number from
            // -jitter to +jitter, both ends included.
            levelHeight = levelHeight + levelStep +
                          (randomBelow(int16_t(2 * heightJitter + 1)) - heightJitter);
            // Keeps 1 - levelHeight / H from going negative in the length formula.
            if (levelHeight > H) levelHeight = H - heightJitter;
            levelCounter = 0;
            // The next level starts about halfway between two branches of this one.
            heading = angleSum(heading, 600 + randomBelow(2 * headingJitter + 1) - headingJitter);
        } else {
            heading = angleSum(heading, 1200 + randomBelow(2 * headingJitter + 1) - headingJitter);
        }
    }
    vertexCount_ = v;
    // -1 matches no pair index, so the next one-colour choice accepts its first draw.
    monoPair_ = mono ? pair : int16_t{-1};
}

void Tree::rebuild(int16_t levels, int16_t starColourIndex, bool mono) {
    // Has to come first, as generate reads the segment count.
    setLevels(levels);
    generate(0, 0, 0, starColourIndex, mono);
    projectOnBothPages();
}

void Tree::newLightColours(bool mono) {
    if (mono) {
        // A new one-colour choice always differs from the current one.
        int16_t pair;
        do {
            pair = randomBelow(kBulbPairCount);
        } while (pair == monoPair_);
        // Starting at 1 spares segment 0, which carries the star's colours.
        for (unsigned j = 1; j < segmentCount_; ++j) takePair(segments_[j], pair);
        monoPair_ = pair;
        return;
    }
    for (unsigned j = 1; j < segmentCount_; ++j) {
        // Drawn freely from 1 to 15 instead of from the pair table; 0, black, cannot come up, but
        // both parts may match.
        segments_[j].armColour = uint8_t(1 + randomBelow(15));
        segments_[j].centreColour = uint8_t(1 + randomBelow(15));
    }
    monoPair_ = -1;
}

void Tree::applyStarColour(int16_t starColourIndex) {
    takePair(segments_[0], starColourIndex);
}

void Tree::resetBlinking() {
    for (unsigned j = 1; j < segmentCount_; ++j) {
        TreeSegment& branch = segments_[j];
        // Periods run from 20 to 69. Every branch in use restarts lit at count 0, so only the
        // period sets them apart; slots beyond the count keep their old values.
        branch.blinkPeriod = uint8_t(20 + randomBelow(50));
        branch.blinkCounter = 0;
        branch.lit = 1;
    }
}

}  // namespace scene
