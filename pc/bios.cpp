/*
 * Decodes the function number of each interrupt and passes the work to the current machine's
 * keyboard, clock or mouse driver, writing the answers back into the caller's registers. The
 * machine is looked up once per interrupt and handed down. Key reads, key peeks and mouse calls
 * give the host a turn first; the clock calls and shift flags go straight to the machine.
 */
#include "pc/bios.h"

#include "pc/machine.h"

namespace bios {

namespace {

// The buffer is read before the quit check, so a key already waiting is still delivered after the
// user asked to end. With no key, a quit makes the result 0. The delay lets the host's time move
// between polls.
uint16_t waitForKey(pc::Machine& m, pc::KeyServices services) {
    for (;;) {
        m.host.service();
        if (std::optional<uint16_t> word = m.keyboard.read(services)) return *word;
        // Nothing more will come once the user asked to end the run.
        if (m.host.quitRequested()) return 0;
        m.host.delay(1);
    }
}

void keyboard(pc::Machine& m, Registers& r) {
    uint8_t function = r.ah();
    // The function number alone picks the key set: 01h peeks through the standard services, 11h
    // through the enhanced ones.
    pc::KeyServices services =
        function >= 0x10 ? pc::KeyServices::Enhanced : pc::KeyServices::Standard;
    switch (function) {
        case 0x00:
        case 0x10:
            r.ax = waitForKey(m, services);
            break;
        case 0x01:
        case 0x11:
            m.host.service();
            if (std::optional<uint16_t> word = m.keyboard.peek(services)) {
                r.ax = *word;
                r.flags &= uint16_t(~kZeroFlag);
            } else {
                r.ax = 0;
                r.flags |= kZeroFlag;
            }
            break;
        case 0x02:
            // Only AL changes, so AH still holds 02h on return; function 12h fills all of AX.
            r.setAl(uint8_t(m.keyboard.shiftFlags(services)));
            break;
        case 0x12:
            r.ax = m.keyboard.shiftFlags(services);
            break;
        default:
            break;
    }
}

void timeOfDay(pc::Machine& m, Registers& r) {
    switch (r.ah()) {
        case 0x00: {
            bool midnight = false;
            uint32_t ticks = m.clock.ticks(&midnight);
            // A count of 1800AFh goes back as CX = 0018h and DX = 00AFh.
            r.cx = uint16_t(ticks >> 16);
            r.dx = uint16_t(ticks);
            r.setAl(midnight ? 1 : 0);
            r.flags &= uint16_t(~kCarryFlag);
            break;
        }
        case 0x01:
            m.clock.setTicks(uint32_t(r.cx) << 16 | r.dx);
            r.flags &= uint16_t(~kCarryFlag);
            break;
        default:
            r.flags |= kCarryFlag;  // no real-time clock
            break;
    }
}

void mouse(pc::Machine& m, Registers& r) {
    if (!m.mouse.installed()) return;
    m.host.service();
    // The whole of AX selects the service here, not AH as in the other handlers, so AX = 0103h
    // matches nothing.
    switch (r.ax) {
        case 0x0000: {
            pc::MouseDriver::ResetResult reset = m.mouse.reset();
            r.ax = reset.status;
            r.bx = reset.buttons;
            break;
        }
        case 0x0003: {
            pc::MouseDriver::Position p = m.mouse.position();
            r.bx = p.buttons;
            r.cx = uint16_t(p.x);
            r.dx = uint16_t(p.y);
            break;
        }
        case 0x0005: {
            // BX carries the button number in, so it must be read before the press count
            // overwrites it.
            pc::MouseDriver::PressInfo p = m.mouse.pressInfo(r.bx);
            r.ax = p.buttons;
            r.bx = p.presses;
            r.cx = uint16_t(p.x);
            r.dx = uint16_t(p.y);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void interrupt(uint8_t number, Registers& registers) {
    pc::Machine& m = pc::machine();
    switch (number) {
        case 0x16:
            keyboard(m, registers);
            break;
        case 0x1A:
            timeOfDay(m, registers);
            break;
        case 0x33:
            mouse(m, registers);
            break;
        default:
            break;
    }
}

}  // namespace bios
