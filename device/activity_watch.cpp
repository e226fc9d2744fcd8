/*
 * Watches serial ports and mouse for a reason to end the run. loadPortTable comes first; pollPorts
 * then gathers status bits over a frame, and checkActivity judges and clears them once per frame.
 */
#include "device/activity_watch.h"

#include "device/mouse.h"
#include "pc/dos.h"
#include "pc/runtime.h"

namespace device {

void ActivityWatch::loadPortTable() {
    // Segment 0x40 holds the port bases as 16-bit words at offsets 0, 2, 4 and 6.
    for (uint16_t i = 0; i < portTable_.size(); ++i)
        portTable_[i] = dos::peek(0x40, uint16_t(2 * i));
    lineStatusBits_ = 0;
}

void ActivityWatch::pollPorts(bool watchPorts) {
    if (!watchPorts) return;
    for (uint16_t base : portTable_)
        if (base != 0) lineStatusBits_ |= dos::inportb(uint16_t(base + kLineStatusOffset));
}

int16_t ActivityWatch::checkActivity(const WatchFlags& flags, Mouse* mouse) {
    int16_t result = activity::kNone;
    if (flags.watchPorts) {
        // Returns with the bits still set, so later checks report the overrun again until
        // loadPortTable clears them.
        if (lineStatusBits_ & kOverrunError) return activity::kSerialOverrun;
        lineStatusBits_ = 0;
    }
    if (!flags.watchMouse || mouse == nullptr || mouse->present == 0) return result;

    mouse->readState();
    // Buttons are looked at only while the mouse is unmoved; motion takes the path below.
    if (mouse->x == mouse->referenceX && mouse->y == mouse->referenceY) {
        if (mouse->isButtonDown(Mouse::kLeft) == 1) return activity::kButtonHeld;
        if (mouse->isButtonDown(Mouse::kRight) == 1) return activity::kButtonHeld;
        return result;
    }
    // A reference coordinate of -1, or grace frames left, lets motion merely set a new reference.
    if (mouse->referenceX != -1 && mouse->referenceY != -1 && flags.motionGrace == 0) {
        dos::delay(kMotionWaitMs);
        result = activity::kMouseMoved;
    }
    // The position after the hundredth read is the new unmoved one.
    for (int i = 0; i < kSettleReads; ++i) mouse->readState();
    mouse->takeReference();
    return result;
}

}  // namespace device
