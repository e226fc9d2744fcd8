// The four serial ports COM1 to COM4, each a 16550 UART with its FIFOs off
// (as after a reset). A port answers at the base address the BIOS data area
// lists for it (0040:0000-0007; 0 means there is no such port) and the seven
// addresses after it. Characters sent go nowhere at once; characters that
// arrive come from the host. Interrupts are not raised: the interrupt
// identification register always reads "none pending".
#pragma once

#include <array>
#include <cstdint>

#include "pc/bios_data.h"
#include "pc/host.h"

namespace pc {

// Bits of a UART's line status register (base + 5).
namespace line_status {
inline constexpr uint8_t kDataReady = 0x01;
inline constexpr uint8_t kOverrun = 0x02;
inline constexpr uint8_t kParityError = 0x04;
inline constexpr uint8_t kFramingError = 0x08;
inline constexpr uint8_t kBreak = 0x10;
inline constexpr uint8_t kTransmitHoldingEmpty = 0x20;
inline constexpr uint8_t kTransmitterEmpty = 0x40;
inline constexpr uint8_t kFifoError = 0x80;
}  // namespace line_status

class SerialPorts {
  public:
    static constexpr int kPorts = 4;

    // The BIOS table lists COM1 at 3F8h and COM2 at 2F8h, no COM3 or COM4.
    SerialPorts(Host& host, BiosDataArea& biosData);

    // --- the host's side --------------------------------------------------
    // The base address of COM n (1 to 4) in the BIOS table; 0: no port.
    // Other port numbers are ignored (base() gives 0).
    void setBase(int com, uint16_t base);
    uint16_t base(int com) const;
    // A character arrives on COM n. If the last one is still unread it is
    // lost and the overrun bit is set.
    void receive(int com, uint8_t byte);

    // --- the bus ----------------------------------------------------------
    // A port no UART answers reads FFh and takes writes nowhere. Reads are
    // polls of the host.
    void writePort(uint16_t port, uint8_t value);
    uint8_t readPort(uint16_t port);

  private:
    struct Uart {
        uint8_t received = 0;
        uint8_t lineStatus = line_status::kTransmitHoldingEmpty | line_status::kTransmitterEmpty;
        uint8_t interruptEnable = 0;
        uint8_t lineControl = 0;
        uint8_t modemControl = 0;
        uint8_t scratch = 0;
        uint16_t divisor = 0;

        bool divisorLatch() const { return (lineControl & 0x80) != 0; }
        uint8_t read(uint16_t reg);
        void write(uint16_t reg, uint8_t value);
        void receive(uint8_t byte);
    };

    // The UART answering at port, and which of its registers; null if none.
    Uart* uartAt(uint16_t port, uint16_t& reg);

    Host& host_;
    BiosDataArea& biosData_;
    std::array<Uart, kPorts> uarts_{};
};

}  // namespace pc
