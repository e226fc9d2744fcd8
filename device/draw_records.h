// The small records the graphics context publishes for the direct drawing
// routines and the projection. Only the GraphicsContext writes them.
#pragma once

#include <cstdint>

namespace device {

// A screen rectangle in absolute pixels, edges included.
struct WindowBounds {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// Display memory of the page being drawn.
struct DrawTargetAddress {
    uint16_t segment;
    uint16_t offset;
};

// What the graphics library reports for the opened mode (getaspectratio).
struct AspectFactors {
    int16_t xAspect;
    int16_t yAspect;
};

// The current viewport.
inline WindowBounds drawWindow{0, 0, 300, 200};
// drawWindow shrunk by one pixel on every side.
inline WindowBounds markerWindow{1, 1, 299, 199};
inline DrawTargetAddress drawTarget{0xA000, 0};
inline AspectFactors aspectFactors{1, 1};

}  // namespace device
