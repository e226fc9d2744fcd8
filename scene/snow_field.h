// The snow: up to `max_flakes` flakes falling straight down around the tree,
// lying on the ground for a moment and starting again from a new height.
//
// The flake store is allocated once at construction for the largest count;
// adding and removing snow only moves the count. Each flake keeps one screen
// point per video page, and erase uses the point stored when that page was
// last drawn.
//
// How the main loop drives it, each frame on the hidden page: erase(), later
// fall(snow_speed), then draw() before the tree is drawn. "Add Snow" calls
// addFlakes() while count() < capacity(); "Reduce Snow" erases on both pages
// and calls removeFlakes() while count() > 50.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "korvex/fixed_math.h"
#include "korvex/screen_point.h"
#include "scene/colour_pairs.h"

namespace korvex {
class Viewer;
}
namespace device {
class GraphicsContext;
}

namespace scene {

struct Flake {
    korvex::WorldPoint position;                // x and z never change once placed
    std::array<korvex::ScreenPoint, 2> screen;  // indexed by video page
    uint8_t colour = kWhitePair;                // index into colourPairs, 112..126
    uint8_t shape = 1;        // 1 pixel, 4 cross without centre, 5 cross with centre
    uint8_t groundTimer = 0;  // 0 while falling; counts down from 30 on the ground
};

class SnowField {
  public:
    static constexpr int16_t kStartCount = 100;
    static constexpr int16_t kStep = 50;
    static constexpr uint8_t kGroundFrames = 30;

    // Room for maxFlakes flakes (at least the 100 it starts); the first 100 spawned.
    SnowField(korvex::Viewer& viewer, device::GraphicsContext& graphics, int16_t maxFlakes);
    SnowField(const SnowField&) = delete;
    SnowField& operator=(const SnowField&) = delete;

    // A new random flake in slot i.
    void spawnFlake(int i);
    // 50 more flakes, or as many as still fit, so the count ends on the capacity.
    void addFlakes();
    // 50 fewer (the slots keep their contents). A count off the steps of 50 (the
    // last batch at the capacity was smaller) goes to the step below it; the
    // count never drops under 50.
    void removeFlakes();
    // One frame of falling at speed world units.
    void fall(int16_t speed);
    // Every flake in use into its screen point for the active page.
    void project();
    // project, then every visible flake in its colours.
    void draw();
    // Every flake visible on the active page drawn in black at its stored point.
    void erase();

    int16_t count() const { return count_; }
    int16_t capacity() const { return capacity_; }
    Flake& flake(int i) { return flakes_[i]; }
    const Flake& flake(int i) const { return flakes_[i]; }

  private:
    int page() const;
    // Draws or erases a flake at its point on a page in the given colours.
    static void plot(const Flake& f, const korvex::ScreenPoint& at, uint8_t first, uint8_t second);

    korvex::Viewer& viewer_;
    device::GraphicsContext& graphics_;
    int16_t capacity_;
    int16_t count_ = 0;
    std::unique_ptr<Flake[]> flakes_;
};

}  // namespace scene
