// The tree on the page being drawn: projection, lines, bulbs, star, blinking
// and the erasing bar.
#include <algorithm>

#include "device/fast_line.h"
#include "device/graphics_context.h"
#include "device/plotting.h"
#include "korvex/viewer.h"
#include "pc/graphics.h"
#include "scene/tree.h"

namespace scene {

using korvex::ScreenPoint;

// Masked to 0 or 1, the only indexes that a vertex's pair of screen points has.
int Tree::page() const {
    return graphics_.activePage() & 1;
}

int16_t Tree::project() {
    const int p = page();
    // Both trunk ends are projected before the test, so one visible end is enough for the branches
    // to follow.
    const uint8_t base = viewer_.projectPoint(vertices_[0].position, vertices_[0].screen[p]);
    const uint8_t top = viewer_.projectPoint(vertices_[1].position, vertices_[1].screen[p]);
    // kept: with the whole trunk out of sight the branches keep their old points.
    if (!base && !top) return 0;
    for (int i = 2; i < vertexCount_; ++i)
        viewer_.projectPoint(vertices_[i].position, vertices_[i].screen[p]);
    return 1;
}

// Three markers around the top make the star: for a top at (100, 50) they go to (101, 50), (99,
// 49) and (98, 50). eraseLights calls this with black, so drawing and erasing share the same
// offsets.
void Tree::plotStar(const ScreenPoint& top, uint8_t armColour, uint8_t centreColour) {
    const auto at = [&](int dx, int dy) {
        device::plotMarker(int16_t(top.x + dx), int16_t(top.y + dy), armColour, centreColour);
    };
    at(1, 0);
    at(-1, -1);
    at(-2, 0);
}

void Tree::draw(const TreeLights& lights) {
    project();
    const int p = page();

    const ScreenPoint& base = vertices_[0].screen[p];
    const ScreenPoint& top = vertices_[1].screen[p];
    if (base.visible && top.visible) {
        device::drawFastLine(base.x, base.y, top.x, top.y, kTrunkColour, 0);
        // Nested under the trunk's test, so the star also needs the base to be visible, not just
        // the top.
        if (lights.starOn) plotStar(top, segments_[0].armColour, segments_[0].centreColour);
    }

    // Each branch's line and bulb before the next branch: a later line may
    // cover an earlier bulb.
    for (int j = 1; j < segmentCount_; ++j) {
        TreeSegment& branch = segments_[j];
        const ScreenPoint& inner = vertices_[branch.inner].screen[p];
        const ScreenPoint& outer = vertices_[branch.outer].screen[p];
        if (inner.visible && outer.visible)
            device::drawFastLine(inner.x, inner.y, outer.x, outer.y, kBranchColour, 0);
        if (!lights.lightsOn) continue;

        const ScreenPoint& bulb = vertices_[branch.bulb].screen[p];
        // Steady lights ignore lit and leave the counters alone, so a bulb that was dark in its
        // blink cycle shows again.
        if (!lights.blinking) {
            if (bulb.visible)
                device::plotMarker(bulb.x, bulb.y, branch.armColour, branch.centreColour);
            continue;
        }
        if (branch.lit == 1 && bulb.visible)
            device::plotMarker(bulb.x, bulb.y, branch.armColour, branch.centreColour);
        // The counters run whether the bulb is on screen or not.
        branch.blinkCounter = uint8_t(branch.blinkCounter + 1);
        // With a period of 20, the 20th call flips lit and restarts the count, and the next draw
        // shows the change. The test is for equality, so the counter must start below the period;
        // from above it would first have to wrap past 255.
        if (branch.blinkCounter == branch.blinkPeriod) {
            branch.blinkCounter = 0;
            branch.lit = branch.lit == 0 ? 1 : 0;
        }
    }
}

void Tree::setBoxStart(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    boxStart_ = {left, top, right, bottom};
}

void Tree::computeBox() {
    const int p = page();
    // Left and top should start high and right and bottom low, because min and max only ever widen
    // the box from these values.
    ScreenBox b = boxStart_;
    // Every stored point counts, visible or not.
    for (int i = 0; i < vertexCount_; ++i) {
        const ScreenPoint& s = vertices_[i].screen[p];
        b.left = std::min<int32_t>(b.left, s.x);
        b.right = std::max<int32_t>(b.right, s.x);
        b.top = std::min<int32_t>(b.top, s.y);
        b.bottom = std::max<int32_t>(b.bottom, s.y);
    }
    // The star reaches 2 pixels left of its vertex and 1 above it, so the bare points would be too
    // tight.
    b.left -= 2;
    b.top -= 2;
    b.right += 2;
    b.bottom += 2;
    box_ = widenToDisplayBytes(b);
}

ScreenBox Tree::widenToDisplayBytes(ScreenBox box) {
    // Left 298 becomes 296 and right 343 becomes 344, while a right edge of 344 stays. Masking
    // also rounds negative values down: -3 gives -8 on the left and 0 on the right.
    box.left &= ~int32_t{7};
    if (box.right % 8 != 0) box.right = (box.right & ~int32_t{7}) + 8;
    return box;
}

void Tree::barOverBox() {
    bgi::bar(box_.left, box_.top, box_.right, box_.bottom);
}

void Tree::eraseBox() {
    // Must run before the next project on this page, which would overwrite the points of the
    // drawing to be erased.
    computeBox();
    barOverBox();
}

void Tree::eraseBoxOnBothPages() {
    computeBox();
    graphics_.onBothPages([this] { barOverBox(); });
}

void Tree::eraseLights() {
    const int p = page();
    for (int i = 0; i < segmentCount_; ++i) {
        const ScreenPoint& bulb = vertices_[segments_[i].bulb].screen[p];
        if (!bulb.visible) continue;
        // Segment 0 is the trunk, whose bulb vertex is the star's place.
        if (i == 0)
            plotStar(bulb, 0, 0);
        else
            device::plotMarker(bulb.x, bulb.y, 0, 0);
    }
}

void Tree::projectOnBothPages() {
    // The other page goes first, so that the second toggle returns to the starting page and box_
    // ends up describing that one.
    graphics_.toggleActivePage();
    project();
    graphics_.toggleActivePage();
    project();
    computeBox();
}

}  // namespace scene
