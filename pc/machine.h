// The emulated PC: the VGA, the graphics library state, the BIOS keyboard and
// clock, the mouse driver, the serial ports and the C runtime state, with the
// host that shows it. The program runs on exactly one machine at a time,
// installed with MachineScope; the shims of dos.h, bios.h and graphics.h
// reach it through machine().
#pragma once

#include <array>
#include <cstdint>

#include "pc/bios_clock.h"
#include "pc/bios_keyboard.h"
#include "pc/graphics_library.h"
#include "pc/host.h"
#include "pc/mouse_driver.h"
#include "pc/runtime.h"
#include "pc/uart.h"
#include "pc/vga.h"

namespace pc {

class Machine {
  public:
    explicit Machine(Host& host);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Host& host;
    // BIOS data area, segment 0040h: serial port bases at 0000h-0007h, the
    // keyboard flags at 0017h and 0096h. Before the devices that keep their
    // state there.
    std::array<uint8_t, 256> biosData{};
    Vga vga;
    GraphicsLibrary graphics;
    BiosKeyboard keyboard;
    BiosClock clock;
    MouseDriver mouse;
    SerialPorts serial;
    Runtime runtime;

    // I/O port dispatch, as the bus does: VGA, serial ports, nothing else.
    void outportb(uint16_t port, uint8_t value);
    uint8_t inportb(uint16_t port);

    // BIOS mode set (interrupt 10h, function 00h). A graphics mode needs the
    // host's display; false when there is none (the mode is then not set).
    bool setVideoMode(VideoMode mode);

  private:
    uint16_t shownStart_ = 0;  // start address the display last took
};

namespace detail {
inline Machine* current = nullptr;
}

// The machine the program runs on. Only valid inside a MachineScope.
inline Machine& machine() {
    return *detail::current;
}

// Installs a machine for the lifetime of the scope (one at a time).
class MachineScope {
  public:
    explicit MachineScope(Machine& m) : previous_(detail::current) { detail::current = &m; }
    ~MachineScope() { detail::current = previous_; }
    MachineScope(const MachineScope&) = delete;
    MachineScope& operator=(const MachineScope&) = delete;

  private:
    Machine* previous_;
};

inline void Machine::outportb(uint16_t port, uint8_t value) {
    if (vga.ownsPort(port)) {
        vga.writePort(port, value);
        // The display takes a new start address once its low byte is written.
        if (port == vga_port::kCrtcData &&
            vga.readPort(vga_port::kCrtcIndex) == crtc_index::kStartAddressLow &&
            vga.startAddress() != shownStart_) {
            shownStart_ = vga.startAddress();
            host.pageFlipped();
        }
        return;
    }
    serial.writePort(port, value);
}

inline uint8_t Machine::inportb(uint16_t port) {
    if (vga.ownsPort(port)) return vga.readPort(port);
    return serial.readPort(port);
}

}  // namespace pc
