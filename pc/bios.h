// The software interrupts of the BIOS and the mouse driver, as the program's
// code calls them through the runtime's int86: the keyboard (16h), the time
// of day (1Ah) and the mouse (33h), on the current machine.
//
// 16h: 00h/10h read a key (waiting for one), AX = key word; 01h/11h is a
//      key waiting? ZF clear and AX = its key word, or ZF set and AX = 0;
//      02h AL = shift flags; 12h AX = enhanced shift flags. 00h-02h are the
//      standard services, 10h-12h the enhanced ones.
// 1Ah: 00h CX:DX = ticks since midnight, AL = 1 if a midnight passed since
//      the last reading; 01h sets the ticks from CX:DX. Others: CF set.
// 33h: with no driver installed, every service leaves the registers as
//      they were (so a reset returns the AX = 0 it was given). 0: reset,
//      AX = FFFFh, BX = buttons; 3: BX = buttons held, CX = x, DX = y;
//      5 (BX = button): AX = buttons held, BX = presses since last asked,
//      CX, DX = where it was last pressed.
#pragma once

#include <cstdint>

namespace bios {

inline constexpr uint16_t kCarryFlag = 0x0001;
inline constexpr uint16_t kZeroFlag = 0x0040;

// The key word interrupt 16h gives for ESC (scan code 01h, character 1Bh).
inline constexpr uint16_t kEscapeKeyWord = 0x011B;

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t flags = 0;

    uint8_t ah() const { return uint8_t(ax >> 8); }
    uint8_t al() const { return uint8_t(ax); }
    void setAl(uint8_t value) { ax = uint16_t((ax & 0xFF00) | value); }
};

// Runs software interrupt number on the current machine. An interrupt that
// nothing serves leaves the registers as they were.
void interrupt(uint8_t number, Registers& registers);

}  // namespace bios
