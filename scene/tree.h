// The evergreen: a vertical trunk with rings of three drooping branches, one
// coloured bulb on each branch and the star on top; its random generation, its
// drawing with blinking lights, and its erasing.
//
// All storage is fixed inside the object, sized for the largest tree (50
// levels): generating, rebuilding and drawing never allocate.
//
// Drawing works on the graphics context's active page. Every vertex keeps one
// screen point per video page, so that a page is erased exactly where the tree
// was last drawn on it.
//
// How the main loop drives it:
//  - start-up: construct with the `branches` setting, setBoxStart(getmaxx(),
//    getmaxy(), 0, 0), generate(0, 0, 0, ...), resetBlinking() when blinking;
//  - each frame on the hidden page: eraseBox() (after resetGraphicsRegisters if
//    lines were drawn since), later draw(lights);
//  - "New Tree" and the branch commands: eraseBoxOnBothPages(), rebuild(levels, ...);
//  - lights off: toggle the page, eraseLights(), toggle back, eraseLights();
//  - after moving the viewer outside the frame: projectOnBothPages().
#pragma once

#include <array>
#include <cstdint>

#include "korvex/fixed_math.h"
#include "korvex/screen_point.h"

namespace korvex {
class Viewer;
}
namespace device {
class GraphicsContext;
}

namespace scene {

struct TreeVertex {
    korvex::WorldPoint position;
    std::array<korvex::ScreenPoint, 2> screen;  // indexed by video page
};

// The trunk (segment 0) or one branch with its bulb.
struct TreeSegment {
    uint16_t inner = 0;  // vertex on the trunk
    uint16_t outer = 0;  // branch tip
    uint16_t bulb = 0;   // bulb vertex (the star's place for the trunk)
    uint8_t armColour = 0;
    uint8_t centreColour = 0;
    uint8_t blinkPeriod = 20;  // frames between two changes of lit, 20..69
    uint8_t blinkCounter = 0;
    uint8_t lit = 1;
};

// The tree's screen rectangle on one page, viewport coordinates.
struct ScreenBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the drawing reads of the run: the lights and the star switched on, and
// the `blinking` setting.
struct TreeLights {
    bool lightsOn = false;
    bool starOn = false;
    bool blinking = false;
};

class Tree {
  public:
    static constexpr int16_t kMinLevels = 14;
    static constexpr int16_t kMaxLevels = 50;
    static constexpr int kMaxSegments = kMaxLevels * 3 + 1;          // 151
    static constexpr int kMaxVertices = 2 + 3 * (kMaxSegments - 1);  // 452
    static constexpr uint8_t kTrunkColour = 9;                       // brown
    static constexpr uint8_t kBranchColour = 4;                      // green

    // levels is the `branches` setting (held within 14..50).
    Tree(korvex::Viewer& viewer, device::GraphicsContext& graphics, int16_t levels);
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // --- shape and colours -------------------------------------------------
    // Builds every vertex and segment for the current level count with its base
    // at (x, y, z). The star takes the pair at starColourIndex; the bulbs one
    // random pair for the whole tree (mono) or one each.
    void generate(int32_t x, int32_t y, int32_t z, int16_t starColourIndex, bool mono);
    // A new tree of `levels` at the origin, projected on both pages.
    void rebuild(int16_t levels, int16_t starColourIndex, bool mono);
    // New bulb colours: one new pair for all (mono), or any colours 1..15 each.
    void newLightColours(bool mono);
    void applyStarColour(int16_t starColourIndex);
    // A random blink period for every bulb; all lit, counters at 0.
    void resetBlinking();

    // --- drawing on the active page ------------------------------------------
    // Projects the vertices into the page's screen points; 0 when neither trunk
    // end is visible (the other points then keep their stored values).
    int16_t project();
    // project, then trunk, star, branches and bulbs; advances the blink counters.
    void draw(const TreeLights& lights);
    // The tree's byte-aligned rectangle from the page's stored points.
    void computeBox();
    // computeBox, then a bar in the current fill (solid black) over it.
    void eraseBox();
    // The bar over this page's box on the other page and on this one.
    void eraseBoxOnBothPages();
    // Bulbs and star drawn in black at their stored points.
    void eraseLights();
    // project on the other page and on this one, then computeBox.
    void projectOnBothPages();
    // The box's left edge lowered and its right edge raised to multiples of 8,
    // so that the bar covers whole display bytes at its sides.
    static ScreenBox widenToDisplayBytes(ScreenBox box);
    // The start values of every box computation: set once at start-up.
    void setBoxStart(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // --- reading ---------------------------------------------------------------
    int16_t height() const { return height_; }
    uint16_t segmentCount() const { return segmentCount_; }
    uint16_t vertexCount() const { return vertexCount_; }
    int16_t levels() const { return int16_t((segmentCount_ - 1) / 3); }
    const TreeVertex& vertex(int i) const { return vertices_[i]; }
    const TreeSegment& segment(int i) const { return segments_[i]; }
    const ScreenBox& box() const { return box_; }

  private:
    void setLevels(int16_t levels);
    int page() const;
    void plotStar(const korvex::ScreenPoint& top, uint8_t armColour, uint8_t centreColour);
    void barOverBox();

    korvex::Viewer& viewer_;
    device::GraphicsContext& graphics_;
    int16_t height_ = 4000;
    ScreenBox box_;
    ScreenBox boxStart_{639, 349, 0, 0};
    uint16_t vertexCount_ = 0;
    uint16_t segmentCount_ = 0;
    // The pair all bulbs share after a one-colour choice, else -1.
    int16_t monoPair_ = -1;
    std::array<TreeVertex, kMaxVertices> vertices_{};
    std::array<TreeSegment, kMaxSegments> segments_{};
};

}  // namespace scene
