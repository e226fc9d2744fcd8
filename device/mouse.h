// A small record over the mouse driver (software interrupt 33h, services 0,
// 3 and 5): whether a mouse is there, its position and buttons as last read,
// and the position that counts as unmoved for the activity watch.
#pragma once

#include <cstdint>

#include "pc/bios.h"

namespace device {

class Mouse {
  public:
    // The button numbers of isButtonDown.
    static constexpr int16_t kLeft = 0;
    static constexpr int16_t kRight = 1;
    static constexpr int16_t kMiddle = 2;

    // No reference position yet (both -1); reset follows at once.
    Mouse() = default;

    // Service 0: present = what the driver returns in AX (0: no mouse).
    void reset();
    // Service 3: buttons (left and right bits), x and y.
    void readState();
    // Service 5 for button 0 (left), 1 (right) or 2 (middle): buttons, x and
    // y from the driver; 1 when that button is held, else 0 (also for any
    // other button number, after the driver call).
    int16_t isButtonDown(int16_t button);
    // The position just read becomes the unmoved one.
    void takeReference() {
        referenceX = x;
        referenceY = y;
    }

    int16_t present = 0;
    int16_t buttons = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t referenceX = -1;
    int16_t referenceY = -1;

  private:
    void call(uint16_t service, uint16_t bx = 0);

    bios::Registers in_{};
    bios::Registers out_{};
};

}  // namespace device
