// The machine as the program's code reaches it: I/O ports and far memory,
// with the runtime library (runtime.h) and the BIOS services (bios.h).
// Named after the runtime calls of a DOS C compiler.
#pragma once

#include <cstdint>

#include "pc/bios.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace dos {

inline void outportb(uint16_t port, uint8_t value) {
    pc::machine().outportb(port, value);
}
inline uint8_t inportb(uint16_t port) {
    return pc::machine().inportb(port);
}

// A 16-bit write: the low byte to port, the high byte to port + 1.
inline void outport(uint16_t port, uint16_t value) {
    pc::Machine& m = pc::machine();
    m.outportb(port, uint8_t(value));
    m.outportb(uint16_t(port + 1), uint8_t(value >> 8));
}

// Far memory. The VGA window is A0000h-AFFFFh (so A800h:0000h is
// A000h:8000h); the BIOS data area is 00400h-004FFh; elsewhere reads give
// FFh and writes go nowhere.
inline uint32_t linear(uint16_t segment, uint16_t offset) {
    return (uint32_t(segment) << 4) + offset;
}
inline uint8_t peekb(uint16_t segment, uint16_t offset) {
    uint32_t a = linear(segment, offset);
    pc::Machine& m = pc::machine();
    if (a - 0xA0000u < 0x10000u) return m.vga.readMemory(uint16_t(a - 0xA0000u));
    if (a - 0x400u < 0x100u) return m.biosData[a - 0x400u];
    return 0xFF;
}
inline void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
    uint32_t a = linear(segment, offset);
    pc::Machine& m = pc::machine();
    if (a - 0xA0000u < 0x10000u)
        m.vga.writeMemory(uint16_t(a - 0xA0000u), value);
    else if (a - 0x400u < 0x100u)
        m.biosData[a - 0x400u] = value;
}
inline uint16_t peek(uint16_t segment, uint16_t offset) {
    return uint16_t(peekb(segment, offset) | peekb(segment, uint16_t(offset + 1)) << 8);
}

// Not DOS but the port: whether the user asked the program to end from
// outside it (the window closed, SIGINT, SIGTERM). The program's one question
// to the host, which it asks only through here.
inline bool quitRequested() {
    return pc::machine().host.quitRequested();
}

}  // namespace dos
