// The mouse driver behind interrupt 33h: whether one is installed, where the
// pointer is (in the driver's coordinates, which the host supplies), which
// buttons are down, and for each button how often it was pressed and where
// it was last pressed. The host moves the mouse and its buttons; the
// program asks through the driver's services.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class MouseDriver {
  public:
    static constexpr uint16_t kButtons = 3;  // bit 0 left, bit 1 right, bit 2 middle

    // --- the host's side --------------------------------------------------
    void setInstalled(bool installed) { installed_ = installed; }
    bool installed() const { return installed_; }
    void moveTo(int16_t x, int16_t y) {
        x_ = x;
        y_ = y;
    }
    // The buttons held now (bits as above); a button going down counts as a
    // press at the current position.
    void setButtons(uint16_t buttons);

    // --- the services -----------------------------------------------------
    // Service 0: forgets the press counts; returns the driver's status word
    // (FFFFh installed, 0 not) and the number of buttons. The pointer stays
    // where the host put it.
    struct ResetResult {
        uint16_t status;
        uint16_t buttons;
    };
    ResetResult reset();

    // Service 3: buttons held and position.
    struct Position {
        uint16_t buttons;
        int16_t x, y;
    };
    Position position() const { return {buttons_, x_, y_}; }

    // Service 5: the buttons held now, how often button (0 left, 1 right,
    // 2 middle) was pressed since the last asking (the count starts again
    // at 0), and where it was last pressed. Another button number gives the
    // buttons held, no presses and the current position.
    struct PressInfo {
        uint16_t buttons;
        uint16_t presses;
        int16_t x, y;
    };
    PressInfo pressInfo(uint16_t button);

  private:
    struct PressRecord {
        uint16_t count = 0;
        int16_t x = 0, y = 0;
    };

    bool installed_ = true;
    int16_t x_ = 0, y_ = 0;
    uint16_t buttons_ = 0;
    std::array<PressRecord, kButtons> presses_{};
};

}  // namespace pc
