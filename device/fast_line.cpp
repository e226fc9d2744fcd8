/*
 * Draws clipped straight lines by programming the VGA's Graphics Controller and walking display
 * bytes. drawFastLine shifts the ends to absolute pixels, orders them downward and has clipLine
 * cut them to drawWindow. It then sets colour and write mode and passes a start byte and pixel bit
 * to one of two error-term walkers, chosen by the longer axis. The walkers rely on the Bit Mask
 * index staying selected throughout.
 */
#include "device/fast_line.h"

#include <utility>

#include "device/draw_records.h"
#include "device/plotting.h"
#include "device/wrapping.h"
#include "pc/dos.h"

namespace device {

namespace {

enum class Side { Neither, Low, High };

Side sideOf(int16_t value, int16_t low, int16_t high) {
    if (value < low) return Side::Low;
    if (value > high) return Side::High;
    return Side::Neither;
}

// distance * numerator / divisor: a 16 x 16 -> 32-bit product, a quotient
// truncated toward zero and kept to 16 bits.
int16_t scaledStep(int16_t distance, int16_t numerator, int16_t divisor) {
    // The widest product, -32768 * -32768 = 2^30, still fits in 32 bits.
    const int32_t product = int32_t(distance) * numerator;
    return wrap16(product / divisor);
}

// Moves the pixel bit one place along x; true when it left its display byte.
inline bool stepBit(uint8_t& bit, bool leftward) {
    if (leftward) {
        // The high bit is the leftmost pixel. 0x80 shifted left gives 0 in eight bits, so the walk
        // goes on at 0x01 of the byte to the left; the caller moves the offset.
        bit = uint8_t(bit << 1);
        if (bit != 0) return false;
        bit = 0x01;
    } else {
        bit = uint8_t(bit >> 1);
        if (bit != 0) return false;
        bit = 0x80;
    }
    return true;
}

// With the Bit Mask register selected, a write to the data port sets the mask.
inline void setBitMask(uint8_t mask) {
    dos::outportb(vga_ports::kGraphicsData, mask);
}

// The mask has to be set before the rewrite, since it selects which of the eight pixels change.
inline void writeMasked(uint16_t offset, uint8_t mask) {
    setBitMask(mask);
    rewriteDisplayByte(offset);
}

// One pixel per column, with the error term deciding when to go down a row. Pixels of one row in
// one byte gather in pending and cost a single write. For dx 5 and dy 2, straight is 4, diagonal
// -6 and the first error -1; the error runs -1, 3, -3, 1, -5, -1, which gives three rows of two
// pixels.
[[gnu::flatten]] void drawXMajor(uint16_t offset, uint8_t bit, int16_t dx, int16_t dy,
                                 bool leftward) {
    // Adding 0xFFFF in 16 bits is the same as subtracting one.
    const uint16_t byteStep = leftward ? uint16_t(0xFFFF) : uint16_t(1);
    const int16_t straight = wrapAdd16(dy, dy);
    const int16_t diagonal = wrapSub16(straight, wrapAdd16(dx, dx));
    int16_t error = wrapSub16(straight, dx);
    uint8_t pending = 0;
    // Both ends are drawn, hence dx + 1 pixels; a single point has dx 0 and still gets one.
    for (uint32_t left = uint32_t(uint16_t(dx)) + 1; left != 0; --left) {
        pending |= bit;
        if (error < 0) {
            error = wrapAdd16(error, straight);
            if (stepBit(bit, leftward)) {
                writeMasked(offset, pending);
                offset = uint16_t(offset + byteStep);
                pending = 0;
            }
        } else {
            // The gathered pixels belong to this row, so they are written before the offset moves
            // down 80 bytes, one row of 640 pixels.
            writeMasked(offset, pending);
            pending = 0;
            offset = uint16_t(offset + 80);
            error = wrapAdd16(error, diagonal);
            if (stepBit(bit, leftward)) offset = uint16_t(offset + byteStep);
        }
    }
    // pending is 0 here when the last pixel already closed its byte or row; a zero mask selects no
    // pixel.
    writeMasked(offset, pending);
}

// Each pixel has its own row, so nothing can be gathered: one write per pixel, with the mask
// renewed only when the column changes. For dx 1 and dy 3 the error runs -1, 1, -3, -1, and the
// pixels fall in columns 0, 0, 1, 1.
[[gnu::flatten]] void drawYMajor(uint16_t offset, uint8_t bit, int16_t dx, int16_t dy,
                                 bool leftward) {
    const uint16_t byteStep = leftward ? uint16_t(0xFFFF) : uint16_t(1);
    const int16_t straight = wrapAdd16(dx, dx);
    const int16_t diagonal = wrapSub16(straight, wrapAdd16(dy, dy));
    int16_t error = wrapSub16(straight, dy);
    setBitMask(bit);
    for (uint32_t left = uint32_t(uint16_t(dy)) + 1; left != 0; --left) {
        rewriteDisplayByte(offset);
        if (error < 0) {
            error = wrapAdd16(error, straight);
        } else {
            if (stepBit(bit, leftward)) offset = uint16_t(offset + byteStep);
            setBitMask(bit);
            error = wrapAdd16(error, diagonal);
        }
        offset = uint16_t(offset + 80);
    }
}

}  // namespace

// The horizontal and vertical codes combine: in a window of 0 to 639 by 0 to 349, the point (-5,
// 400) gives 0x10 | 0x80 = 0x90. Points on an edge count as inside.
int16_t lineOutcode(int16_t x, int16_t y) {
    int16_t code = 0;
    if (x < drawWindow.left)
        code = 0x10;
    else if (x > drawWindow.right)
        code = 0x20;
    if (y < drawWindow.top)
        code |= 0x40;
    else if (y > drawWindow.bottom)
        code |= 0x80;
    return code;
}

// A negative status means there is nothing to draw, and the ends may already have been moved by
// the vertical stage. In a window starting at 0, 0, the line (0, -100) to (200, 100) has its first
// end moved by 100 * 200 / 200, to (100, 0).
int16_t clipLine(LineEnds& line) {
    if (lineOutcode(line.x1, line.y1) == 0 && lineOutcode(line.x2, line.y2) == 0)
        return clip_status::kInside;
    // Taken in 32 bits, so that a difference too large for the 16-bit steps is noticed rather than
    // wrapped.
    const int32_t wideDx = int32_t(line.x2) - line.x1;
    const int32_t wideDy = int32_t(line.y2) - line.y1;
    if (!fits16(wideDx) || !fits16(wideDy)) return clip_status::kTooLong;
    int16_t dx = wrap16(wideDx);
    int16_t dy = wrap16(wideDy);
    const WindowBounds& w = drawWindow;

    // A divisor is zero only when both endpoints share the coordinate that is
    // out of range, and that case is rejected before any division.
    const Side vertical1 = sideOf(line.y1, w.top, w.bottom);
    const Side vertical2 = sideOf(line.y2, w.top, w.bottom);
    if (vertical1 != Side::Neither && vertical1 == vertical2) return clip_status::kAboveOrBelow;
    auto clipVertically = [&](int16_t& x, int16_t& y, Side side) {
        if (side == Side::Neither) return;
        const int16_t edge = side == Side::High ? w.bottom : w.top;
        x = wrapAdd16(x, scaledStep(wrapSub16(edge, y), dx, dy));
        y = edge;
    };
    clipVertically(line.x1, line.y1, vertical1);
    clipVertically(line.x2, line.y2, vertical2);

    // The slope and the sides are taken afresh from the moved ends. In a window of 0 to 639 by 0
    // to 349, the line (-100, 100) to (50, -200) becomes (-100, 100) to (-50, 0): now both ends
    // lie to the left, and it is rejected.
    dx = wrapSub16(line.x2, line.x1);
    dy = wrapSub16(line.y2, line.y1);
    const Side horizontal1 = sideOf(line.x1, w.left, w.right);
    const Side horizontal2 = sideOf(line.x2, w.left, w.right);
    if (horizontal1 != Side::Neither && horizontal1 == horizontal2)
        return clip_status::kLeftOrRight;
    auto clipHorizontally = [&](int16_t& x, int16_t& y, Side side) {
        if (side == Side::Neither) return;
        const int16_t edge = side == Side::High ? w.right : w.left;
        y = wrapAdd16(y, scaledStep(wrapSub16(edge, x), dy, dx));
        x = edge;
    };
    clipHorizontally(line.x1, line.y1, horizontal1);
    clipHorizontally(line.x2, line.y2, horizontal2);
    return clip_status::kMoved;
}

void drawFastLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t xorMode) {
    LineEnds line{wrapAdd16(x1, drawWindow.left), wrapAdd16(y1, drawWindow.top),
                  wrapAdd16(x2, drawWindow.left), wrapAdd16(y2, drawWindow.top)};
    // Always from the upper endpoint down.
    if (line.y2 < line.y1) {
        // x and y are swapped together. Both walkers only ever add rows, so they need the upper
        // end first.
        std::swap(line.x1, line.x2);
        std::swap(line.y1, line.y2);
    }
    // With the ends ordered, these two comparisons find each line wholly above or below before any
    // register is touched.
    if (line.y2 < drawWindow.top || line.y1 > drawWindow.bottom) return;
    if (clipLine(line) < 0) return;

    const uint16_t offset = pixelOffset(line.x1, line.y1);
    const uint8_t bit = pixelBit(line.x1);

    using namespace vga_ports;
    // Value 0x18 selects the XOR function, 0 plain replacement. These registers are written before
    // the Bit Mask index is selected, because each of them needs an index of its own.
    writeRegister(kGraphicsIndex, kDataRotate, xorMode != 0 ? 0x18 : 0x00);
    writeRegister(kGraphicsIndex, kSetReset, uint8_t(colour));
    writeRegister(kGraphicsIndex, kEnableSetReset, 0x0F);
    dos::outportb(kGraphicsIndex, kBitMask);  // stays selected for the pixel masks

    const int16_t dy = wrapSub16(line.y2, line.y1);  // never negative here
    int16_t dx = wrapSub16(line.x2, line.x1);
    const bool leftward = dx < 0;
    if (leftward) dx = wrapSub16(0, dx);
    // A 45-degree line counts as x-major: its diagonal term is 0 and its error stays at dy, so it
    // goes down at each pixel.
    if (uint16_t(dx) >= uint16_t(dy))
        drawXMajor(offset, bit, dx, dy, leftward);
    else
        drawYMajor(offset, bit, dx, dy, leftward);
}

}  // namespace device
