// Straight lines written directly into the planar display memory of the page
// being drawn, clipped to drawWindow: the tree's trunk and branches. All four
// planes take the colour through Set/Reset in one write per display byte.
//
// The Graphics Controller is left programmed (Set/Reset enabled, a partial
// bit mask, possibly XOR); call resetGraphicsRegisters before the graphics
// library draws again.
#pragma once

#include <cstdint>

namespace device {

// Endpoints in absolute screen pixels.
struct LineEnds {
    int16_t x1, y1, x2, y2;
};

// What clipLine made of a line.
namespace clip_status {
constexpr int16_t kInside = 0;         // both endpoints inside, nothing moved
constexpr int16_t kMoved = 1;          // endpoints moved onto the border
constexpr int16_t kLeftOrRight = -1;   // wholly left or right of the window
constexpr int16_t kAboveOrBelow = -2;  // wholly above or below the window
constexpr int16_t kTooLong = -3;       // a difference does not fit in 16 bits
}  // namespace clip_status

// Region code of a point against drawWindow: 10h left, 20h right, 40h above,
// 80h below; zero inside.
int16_t lineOutcode(int16_t x, int16_t y);

// Moves the endpoints onto drawWindow's border where needed, first against
// top and bottom, then against left and right; gives a clip_status value.
int16_t clipLine(LineEnds& line);

// A line between two points relative to drawWindow's corner, in colour 0-15,
// replacing the pixels or, with xorMode non-zero, XORing the colour in.
void drawFastLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t xorMode);

}  // namespace device
