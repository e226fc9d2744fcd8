// Direct plotting into the planar display memory of the page being drawn:
// single pixels and small crosses (snowflakes, bulbs, the star), and the
// restore of the Graphics Controller defaults that the graphics library
// expects. These run for every flake twice a frame, so they are inline and
// flattened: the whole port and display-memory path is compiled into them.
#pragma once

#include <cstdint>

#include "device/draw_records.h"
#include "device/wrapping.h"
#include "pc/dos.h"

namespace device {

// The VGA's ports and registers as the program writes them; the tests tie
// them to the machine's own names (pc/vga_registers.h).
namespace vga_ports {
constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint16_t kGraphicsData = 0x3CF;
constexpr uint16_t kSequencerIndex = 0x3C4;

constexpr uint8_t kSetReset = 0x00;
constexpr uint8_t kEnableSetReset = 0x01;
constexpr uint8_t kDataRotate = 0x03;
constexpr uint8_t kMode = 0x05;
constexpr uint8_t kBitMask = 0x08;
constexpr uint8_t kMapMask = 0x02;

// A 16-bit register write: index in the low byte, value in the high byte.
inline void writeRegister(uint16_t indexPort, uint8_t index, uint8_t value) {
    dos::outport(indexPort, uint16_t(value << 8 | index));
}
}  // namespace vga_ports

// Byte offset of absolute pixel (x, y) in the page being drawn.
inline uint16_t pixelOffset(int16_t x, int16_t y) {
    return uint16_t(drawTarget.offset + 80 * y + (uint16_t(x) >> 3));
}
inline uint8_t pixelBit(int16_t x) {
    return uint8_t(0x80 >> (x & 7));
}

// Reads the display byte (loading the latches) and writes it back: with
// Set/Reset enabled on every plane the value written does not matter.
inline void rewriteDisplayByte(uint16_t offset) {
    uint8_t latched = dos::peekb(drawTarget.segment, offset);
    dos::pokeb(drawTarget.segment, offset, latched);
}

// One pixel at absolute (x, y) in the given colour, through Set/Reset and the
// Bit Mask. The Data Rotate function in force applies.
inline void writePixel(int16_t x, int16_t y, int16_t colour) {
    using namespace vga_ports;
    writeRegister(kGraphicsIndex, kSetReset, uint8_t(colour));
    writeRegister(kGraphicsIndex, kEnableSetReset, 0x0F);
    writeRegister(kGraphicsIndex, kBitMask, pixelBit(x));
    rewriteDisplayByte(pixelOffset(x, y));
}

// Write mode 0, replace, every pixel and every plane writable, CPU data.
[[gnu::flatten]] inline void resetGraphicsRegisters() {
    using namespace vga_ports;
    writeRegister(kGraphicsIndex, kMode, 0x00);
    writeRegister(kGraphicsIndex, kDataRotate, 0x00);
    writeRegister(kGraphicsIndex, kBitMask, 0xFF);
    writeRegister(kGraphicsIndex, kEnableSetReset, 0x00);
    writeRegister(kSequencerIndex, kMapMask, 0x0F);
}

inline bool insideWindow(const WindowBounds& w, int16_t x, int16_t y) {
    return y >= w.top && y <= w.bottom && x >= w.left && x <= w.right;
}

// One pixel, relative to drawWindow's corner and clipped to it.
[[gnu::flatten]] inline void plotPixel(int16_t x, int16_t y, int16_t colour) {
    x = wrapAdd16(x, drawWindow.left);
    y = wrapAdd16(y, drawWindow.top);
    if (insideWindow(drawWindow, x, y)) writePixel(x, y, colour);
    resetGraphicsRegisters();
}

namespace detail {
inline void writeArms(int16_t x, int16_t y, int16_t colour) {
    writePixel(x, wrapSub16(y, 1), colour);
    writePixel(x, wrapAdd16(y, 1), colour);
    writePixel(wrapSub16(x, 1), y, colour);
    writePixel(wrapAdd16(x, 1), y, colour);
}
}  // namespace detail

// The four neighbours of (x, y), relative to markerWindow's corner; only the
// centre is tested against markerWindow, so the arms stay inside drawWindow.
[[gnu::flatten]] inline void plotCross(int16_t x, int16_t y, int16_t colour) {
    x = wrapAdd16(x, markerWindow.left);
    y = wrapAdd16(y, markerWindow.top);
    if (insideWindow(markerWindow, x, y)) detail::writeArms(x, y, colour);
    resetGraphicsRegisters();
}

// A cross with its centre: the centre first, then the arms.
[[gnu::flatten]] inline void plotMarker(int16_t x, int16_t y, int16_t armColour,
                                        int16_t centreColour) {
    x = wrapAdd16(x, markerWindow.left);
    y = wrapAdd16(y, markerWindow.top);
    if (insideWindow(markerWindow, x, y)) {
        writePixel(x, y, centreColour);
        detail::writeArms(x, y, armColour);
    }
    resetGraphicsRegisters();
}

}  // namespace device
