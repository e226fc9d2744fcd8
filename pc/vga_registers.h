// The VGA's I/O ports and the indices of the registers behind them, as the
// card numbers them: one home for the numbers that the VGA model, the
// graphics library, the machine and the hosts share.
#pragma once

#include <cstdint>

namespace pc {

namespace vga_port {
inline constexpr uint16_t kFirst = 0x3C0;  // the VGA's range of ports
inline constexpr uint16_t kLast = 0x3DF;

inline constexpr uint16_t kAttribute = 0x3C0;      // index and data through one flip-flop
inline constexpr uint16_t kAttributeRead = 0x3C1;  // the attribute register last indexed
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;  // red, green, blue in turn
inline constexpr uint16_t kGraphicsIndex = 0x3CE;
inline constexpr uint16_t kGraphicsData = 0x3CF;
inline constexpr uint16_t kCrtcIndex = 0x3D4;
inline constexpr uint16_t kCrtcData = 0x3D5;
inline constexpr uint16_t kInputStatus1 = 0x3DA;  // reading it resets the attribute flip-flop
}  // namespace vga_port

// Graphics Controller, behind kGraphicsIndex / kGraphicsData.
namespace graphics_index {
inline constexpr uint8_t kSetReset = 0x00;
inline constexpr uint8_t kEnableSetReset = 0x01;
inline constexpr uint8_t kColourCompare = 0x02;
inline constexpr uint8_t kDataRotate = 0x03;  // rotate count and function select
inline constexpr uint8_t kReadMapSelect = 0x04;
inline constexpr uint8_t kMode = 0x05;
inline constexpr uint8_t kColourDontCare = 0x07;
inline constexpr uint8_t kBitMask = 0x08;
inline constexpr uint8_t kCount = 16;  // the index takes four bits
}  // namespace graphics_index

// Sequencer, behind kSequencerIndex / kSequencerData.
namespace sequencer_index {
inline constexpr uint8_t kMapMask = 0x02;
inline constexpr uint8_t kCount = 8;
}  // namespace sequencer_index

// CRT Controller, behind kCrtcIndex / kCrtcData.
namespace crtc_index {
inline constexpr uint8_t kStartAddressHigh = 0x0C;
inline constexpr uint8_t kStartAddressLow = 0x0D;  // the display takes the start at this write
inline constexpr uint8_t kCount = 32;
}  // namespace crtc_index

// Attribute Controller, behind kAttribute.
namespace attribute_index {
inline constexpr uint8_t kPaletteCount = 16;  // palette registers 00h-0Fh
inline constexpr uint8_t kModeControl = 0x10;
inline constexpr uint8_t kColourPlaneEnable = 0x12;
inline constexpr uint8_t kCount = 32;
// Written with an index, gives the palette back to the display.
inline constexpr uint8_t kPaletteToDisplay = 0x20;
}  // namespace attribute_index

}  // namespace pc
