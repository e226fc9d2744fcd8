/*
 * Joins the host to the PC's devices and switches video modes; a refused display leaves the
 * current mode as it was.
 */
#include "pc/machine.h"

namespace pc {

Machine::Machine(Host& h) : host(h), keyboard(biosData), clock(h), serial(h, biosData) {}

bool Machine::setVideoMode(VideoMode mode) {
    if (mode == VideoMode::Text) {
        if (vga.graphics()) host.closeDisplay();
    } else if (!vga.graphics() && !host.openDisplay()) {
        return false;
    }
    vga.setMode(mode);
    shownStart_ = vga.startAddress();
    return true;
}

}  // namespace pc
