#pragma once

#include <cstdint>

namespace pc {

// Placeholder until the serial ports are built.
class SerialPorts {
public:
    void writePort(uint16_t, uint8_t) {}
    uint8_t readPort(uint16_t) { return 0xFF; }
};

}  // namespace pc
