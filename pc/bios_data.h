// The BIOS data area at segment 0040h, as the BIOS keeps it: the serial port
// table, the keyboard flags, and the other bytes the devices own there. The
// bytes themselves live in Machine::biosData; this names their places.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

using BiosDataArea = std::array<uint8_t, 256>;

namespace bda {
inline constexpr size_t kSerialBases = 0x00;     // four words: COM1 to COM4, 0 for none
inline constexpr size_t kShiftFlags = 0x17;      // Shift, Ctrl, Alt and the locks
inline constexpr size_t kHeldFlags = 0x18;       // left Ctrl and Alt, keys held down
inline constexpr size_t kKeyboardStatus = 0x96;  // enhanced keyboard, right Ctrl and Alt
}  // namespace bda

inline uint16_t readWord(const BiosDataArea& area, size_t offset) {
    return uint16_t(area[offset] | area[offset + 1] << 8);
}
inline void writeWord(BiosDataArea& area, size_t offset, uint16_t value) {
    area[offset] = uint8_t(value);
    area[offset + 1] = uint8_t(value >> 8);
}

}  // namespace pc
