/*
 * Keeps the buttons' state and turns it into press records that the program's services read and
 * clear.
 */
#include "pc/mouse_driver.h"

namespace pc {

void MouseDriver::setButtons(uint16_t buttons) {
    buttons &= (1u << kButtons) - 1;
    // Only buttons newly down count: with 001 held, setting 011 gives 010, so repeating a state
    // adds no press.
    uint16_t pressed = buttons & uint16_t(~buttons_);
    for (uint16_t b = 0; b < kButtons; ++b) {
        if (!(pressed & (1u << b))) continue;
        PressRecord& record = presses_[b];
        ++record.count;  // wraps at 65536 presses, as the driver's counter does
        record.x = x_;
        record.y = y_;
    }
    buttons_ = buttons;
}

MouseDriver::ResetResult MouseDriver::reset() {
    if (!installed_) return {0, 0};
    presses_ = {};
    return {0xFFFF, kButtons};
}

MouseDriver::PressInfo MouseDriver::pressInfo(uint16_t button) {
    if (button >= kButtons) return {buttons_, 0, x_, y_};
    PressRecord record = presses_[button];
    // Only the count restarts; the position of the last press stays.
    presses_[button].count = 0;
    return {buttons_, record.count, record.x, record.y};
}

}  // namespace pc
