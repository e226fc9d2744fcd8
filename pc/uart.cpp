/*
 * Answers the program's port reads and writes for four serial ports. The host delivers bytes
 * through receive, and the program polls the line status and then reads the byte. Each access
 * looks the port up in the base addresses kept in the BIOS data area, so a changed base takes
 * effect at once. Bytes sent are dropped, and the interrupt settings are only stored.
 */
#include "pc/uart.h"

namespace pc {

namespace {

// Data ready is not among these bits: it stays set until the byte itself is read.
constexpr uint8_t kErrorBits = line_status::kOverrun | line_status::kParityError |
                               line_status::kFramingError | line_status::kBreak |
                               line_status::kFifoError;
constexpr uint8_t kNoInterruptPending = 0x01;

}  // namespace

// The bases are written into biosData at once, so that area must be constructed before this
// object. A base of 0 marks a port as absent.
SerialPorts::SerialPorts(Host& host, BiosDataArea& biosData) : host_(host), biosData_(biosData) {
    setBase(1, 0x3F8);
    setBase(2, 0x2F8);
    setBase(3, 0);
    setBase(4, 0);
}

void SerialPorts::setBase(int com, uint16_t base) {
    if (com < 1 || com > kPorts) return;
    // Each base takes two bytes, so port 2 lies 2 bytes after port 1.
    writeWord(biosData_, bda::kSerialBases + size_t(com - 1) * 2, base);
}

uint16_t SerialPorts::base(int com) const {
    if (com < 1 || com > kPorts) return 0;
    return readWord(biosData_, bda::kSerialBases + size_t(com - 1) * 2);
}

void SerialPorts::receive(int com, uint8_t byte) {
    if (com < 1 || com > kPorts) return;
    uarts_[size_t(com - 1)].receive(byte);
}

SerialPorts::Uart* SerialPorts::uartAt(uint16_t port, uint16_t& reg) {
    for (int com = 1; com <= kPorts; ++com) {
        uint16_t b = base(com);
        // The 16-bit subtraction checks both ends of the range: with base 3F8h, port 3FDh gives
        // register 5, while 3F7h wraps to FFFFh and fails. Without the test for 0, an absent port
        // would claim addresses 0 to 7.
        if (b != 0 && uint16_t(port - b) < 8) {
            reg = uint16_t(port - b);
            return &uarts_[size_t(com - 1)];
        }
    }
    return nullptr;
}

void SerialPorts::writePort(uint16_t port, uint8_t value) {
    uint16_t reg = 0;
    if (Uart* uart = uartAt(port, reg)) uart->write(reg, value);
}

uint8_t SerialPorts::readPort(uint16_t port) {
    host_.service();  // characters may arrive before the register is read
    uint16_t reg = 0;
    Uart* uart = uartAt(port, reg);
    // An address that no port claims reads as all ones.
    return uart ? uart->read(reg) : 0xFF;
}

void SerialPorts::Uart::receive(uint8_t byte) {
    // There is room for one byte: a second one arriving before the first is read replaces it and
    // marks the overrun.
    if (lineStatus & line_status::kDataReady) lineStatus |= line_status::kOverrun;
    received = byte;
    lineStatus |= line_status::kDataReady;
}

uint8_t SerialPorts::Uart::read(uint16_t reg) {
    switch (reg) {
        case 0:
            // Registers 0 and 1 serve two purposes. While the divisor latch is on they give the
            // divisor's halves, and a waiting character is left untouched.
            if (divisorLatch()) return uint8_t(divisor);
            lineStatus &= uint8_t(~line_status::kDataReady);
            return received;
        case 1:
            return divisorLatch() ? uint8_t(divisor >> 8) : interruptEnable;
        case 2:
            return kNoInterruptPending;
        case 3:
            return lineControl;
        case 4:
            return modemControl;
        case 5: {
            uint8_t status = lineStatus;
            lineStatus &= uint8_t(~kErrorBits);  // reading the status clears its errors
            return status;
        }
        case 6:
            return 0;  // modem status: nothing connected
        default:
            return scratch;
    }
}

void SerialPorts::Uart::write(uint16_t reg, uint8_t value) {
    switch (reg) {
        case 0:
            // Each half is replaced alone: writing 0Ch here and 00h to register 1 makes the
            // divisor 12.
            if (divisorLatch()) divisor = uint16_t((divisor & 0xFF00) | value);
            // else: the character is sent at once; the transmitter stays empty
            break;
        case 1:
            if (divisorLatch())
                divisor = uint16_t((divisor & 0x00FF) | value << 8);
            else
                interruptEnable = value & 0x0F;
            break;
        case 3:
            lineControl = value;
            break;
        case 4:
            modemControl = value & 0x1F;
            break;
        case 7:
            scratch = value;
            break;
        default:
            break;  // FIFO control (the FIFOs stay off), line and modem status
    }
}

}  // namespace pc
