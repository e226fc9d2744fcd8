/*
 * Wraps each mouse service in one interrupt call: call fills in_ and raises the interrupt, and the
 * callers then copy what they need from out_ into the public fields.
 */
#include "device/mouse.h"

#include "pc/runtime.h"

namespace device {

namespace {
constexpr int kMouseInterrupt = 0x33;
constexpr uint16_t kResetService = 0;
constexpr uint16_t kStateService = 3;
constexpr uint16_t kPressService = 5;
}  // namespace

void Mouse::call(uint16_t service, uint16_t bx) {
    in_.ax = service;
    in_.bx = bx;
    dos::int86(kMouseInterrupt, in_, out_);
}

void Mouse::reset() {
    call(kResetService);
    present = int16_t(out_.ax);
}

void Mouse::readState() {
    call(kStateService);
    // The mask drops the middle button's bit: a driver value of 7 is stored as 3, while
    // isButtonDown stores AX whole.
    buttons = int16_t(out_.bx & 3);
    x = int16_t(out_.cx);
    y = int16_t(out_.dx);
}

int16_t Mouse::isButtonDown(int16_t button) {
    call(kPressService, uint16_t(button));
    buttons = int16_t(out_.ax);
    x = int16_t(out_.cx);
    y = int16_t(out_.dx);
    switch (button) {
        case kLeft:
            return (out_.ax & 1) != 0 ? 1 : 0;
        case kRight:
            return (out_.ax & 2) != 0 ? 1 : 0;
        case kMiddle:
            return (out_.ax & 4) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

}  // namespace device
