// The screen-blanker watch: the serial ports' line status, polled several
// times a frame and collected until the frame's check, and the mouse, whose
// motion (after the first frames) or held button ends the run.
#pragma once

#include <array>
#include <cstdint>

namespace device {

class Mouse;

// What checkActivity finds.
namespace activity {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kMouseMoved = 2;
inline constexpr int16_t kButtonHeld = 3;
// A watched serial port overran: the caller ends the run at once, saving
// nothing, and nothing else was looked at.
inline constexpr int16_t kSerialOverrun = -1;
}  // namespace activity

// What the watch reads of the run.
struct WatchFlags {
    bool watchPorts = false;
    bool watchMouse = false;
    int16_t motionGrace = 0;  // frames left in which motion only moves the reference
};

class ActivityWatch {
  public:
    static constexpr uint16_t kLineStatusOffset = 5;  // UART line status register
    static constexpr uint8_t kOverrunError = 0x02;
    static constexpr uint16_t kMotionWaitMs = 500;
    static constexpr int kSettleReads = 100;

    // The four serial base addresses COM1 to COM4 from the BIOS data area
    // (0: no port); clears the collected line status.
    void loadPortTable();
    // With watchPorts: ORs the line status of every present port into the
    // collected bits, in table order.
    void pollPorts(bool watchPorts);
    // Once per frame: kNone to go on, kMouseMoved, kButtonHeld, or
    // kSerialOverrun. mouse may be null when the mouse is not watched.
    int16_t checkActivity(const WatchFlags& flags, Mouse* mouse);

    const std::array<uint16_t, 4>& portTable() const { return portTable_; }
    uint16_t lineStatusBits() const { return lineStatusBits_; }

  private:
    std::array<uint16_t, 4> portTable_{};
    uint16_t lineStatusBits_ = 0;
};

}  // namespace device
