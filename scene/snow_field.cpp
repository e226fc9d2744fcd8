/*
 * Keeps a fixed store of flakes, moves them in world space and plots them on two video pages. fall
 * changes heights, colours and ground timers only; draw projects into the active page's points and
 * plots from them, and erase later blacks out those same points. Erasing therefore has to come
 * before the next draw on that page, and before the count shrinks, since the loops cover only the
 * flakes in use.
 */
#include "scene/snow_field.h"

#include <algorithm>

#include "device/graphics_context.h"
#include "device/plotting.h"
#include "device/wrapping.h"
#include "korvex/viewer.h"
#include "scene/colour_pairs.h"
#include "scene/random.h"

namespace scene {

namespace {

constexpr int32_t kLowestStart = 9000;
constexpr int16_t kStartSpan = 15000;
constexpr uint8_t kGreyBelow = 5;  // the last four frames on the ground are dark grey

uint8_t randomFlakeColour() {
    return uint8_t(kWhitePair + randomBelow(kFlakePairCount));
}

}  // namespace

// capacity_ is declared before flakes_, so it is already set when the array is sized from it.
SnowField::SnowField(korvex::Viewer& viewer, device::GraphicsContext& graphics, int16_t maxFlakes)
    : viewer_(viewer),
      graphics_(graphics),
      capacity_(std::max(maxFlakes, kStartCount)),
      flakes_(std::make_unique<Flake[]>(size_t(capacity_))) {
    count_ = kStartCount;
    for (int i = 0; i < count_; ++i) spawnFlake(i);
}

// The low bit keeps the result at 0 or 1, the two valid indices of Flake::screen.
int SnowField::page() const {
    return graphics_.activePage() & 1;
}

void SnowField::spawnFlake(int i) {
    Flake& f = flakes_[i];
    f.position.x = randomBelow(30000) - 15000;
    f.position.z = randomBelow(30000) - 15000;
    f.position.y = kLowestStart + randomBelow(kStartSpan);
    f.colour = randomFlakeColour();
    // An r of 2, 3 or 4 gives the single pixel, 0 the plain cross and 1 the cross with a centre.
    const int16_t r = randomBelow(5);
    f.shape = r >= 2 ? 1 : (r == 0 ? 4 : 5);
    f.groundTimer = 0;
    f.screen = {};  // not yet projected on either page
}

void SnowField::addFlakes() {
    const int16_t added = std::min<int16_t>(kStep, int16_t(capacity_ - count_));
    for (int i = count_; i < count_ + added; ++i) spawnFlake(i);
    count_ = int16_t(count_ + std::max<int16_t>(added, 0));
}

void SnowField::removeFlakes() {
    // Subtracting 1 first makes a full step drop too: 150 gives 149 / 50 * 50 = 100, and so does
    // 120.
    count_ = std::max<int16_t>(kStep, int16_t((count_ - 1) / kStep * kStep));
}

void SnowField::fall(int16_t speed) {
    for (int i = 0; i < count_; ++i) {
        Flake& f = flakes_[i];
        if (f.groundTimer != 0) {
            --f.groundTimer;
            if (f.groundTimer == 0) {
                // Up again from a new height; x, z and shape stay.
                f.position.y = kLowestStart + randomBelow(kStartSpan);
                f.colour = randomFlakeColour();
            } else if (f.groundTimer < kGreyBelow) {
                f.colour = kDarkGreyPair;
            }
            // A flake raised again in this call starts falling only in the next one.
            continue;
        }
        f.position.y = device::wrapSub(f.position.y, speed);
        if (f.position.y < 0) {
            // Landed: it lies where it fell, up to one step below the ground.
            f.groundTimer = kGroundFrames;
            f.colour = kWhitePair;
        }
    }
}

void SnowField::project() {
    const int p = page();
    for (int i = 0; i < count_; ++i)
        viewer_.projectPoint(flakes_[i].position, flakes_[i].screen[p]);
}

void SnowField::plot(const Flake& f, const korvex::ScreenPoint& at, uint8_t first, uint8_t second) {
    switch (f.shape) {
        case 1:
            device::plotPixel(at.x, at.y, first);
            break;
        case 4:
            device::plotCross(at.x, at.y, first);
            break;
        default:
            device::plotMarker(at.x, at.y, first, second);
            break;
    }
}

void SnowField::draw() {
    project();
    const int p = page();
    for (int i = 0; i < count_; ++i) {
        const Flake& f = flakes_[i];
        if (!f.screen[p].visible) continue;
        const ColourPair& pair = colourPairAt(f.colour);
        plot(f, f.screen[p], uint8_t(pair.first), uint8_t(pair.second));
    }
}

// Does not project: fall may have moved the flakes since, and fresh points would miss the pixels
// drawn.
void SnowField::erase() {
    const int p = page();
    for (int i = 0; i < count_; ++i) {
        const Flake& f = flakes_[i];
        if (f.screen[p].visible) plot(f, f.screen[p], 0, 0);
    }
}

}  // namespace scene
