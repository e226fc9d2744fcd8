/*
 * Carries the C runtime's calls to the current machine: date, time, delay and speaker go to its
 * clock and host, keys and ticks through BIOS interrupts. A BIOS call fills a register set, raises
 * the interrupt and reads the answer from the same set. The random state and the scan code getch
 * holds back live in the machine's Runtime, so they last between calls.
 */
#include "pc/runtime.h"

#include "pc/machine.h"

namespace pc {

int Runtime::nextRandom() {
    randomState_ = randomState_ * 22695477u + 1u;
    // From the initial state 1 the new state is 22695478, which gives 346.
    return int((randomState_ >> 16) & 0x7FFF);
}

std::optional<uint8_t> Runtime::takeScan() {
    std::optional<uint8_t> scan = heldScan_;
    heldScan_.reset();
    return scan;
}

}  // namespace pc

namespace dos {

void getdate(date* today) {
    pc::CalendarDay day = pc::machine().clock.date();
    today->da_year = day.year;
    today->da_mon = day.month;
    today->da_day = day.day;
}

int32_t time(int32_t* timer) {
    int32_t seconds = pc::machine().clock.seconds();
    if (timer) *timer = seconds;
    return seconds;
}

void delay(uint16_t milliseconds) {
    pc::machine().host.delay(milliseconds);
}

int32_t biostime(int cmd, int32_t newtime) {
    bios::Registers r;
    if (cmd == 0) {
        r.ax = 0x0000;
        bios::interrupt(0x1A, r);
        // CX is the high word: CX = 1 and DX = 2 make 65538.
        return int32_t(uint32_t(r.cx) << 16 | r.dx);
    }
    r.ax = 0x0100;
    r.cx = uint16_t(uint32_t(newtime) >> 16);
    r.dx = uint16_t(newtime);
    bios::interrupt(0x1A, r);
    return newtime;
}

int16_t bioskey(int cmd) {
    bios::Registers r;
    r.ax = uint16_t(cmd << 8);
    bios::interrupt(0x16, r);
    switch (cmd) {
        case 0x01:
        case 0x11:
            // With the zero flag set no key waits, so AX is not taken as a key word.
            return (r.flags & bios::kZeroFlag) ? 0 : int16_t(r.ax);
        case 0x02:
            return int16_t(r.al());
        default:
            return int16_t(r.ax);
    }
}

int16_t int86(int number, const bios::Registers& in, bios::Registers& out) {
    out = in;
    bios::interrupt(uint8_t(number), out);
    return int16_t(out.ax);
}

int kbhit() {
    // The key of a held scan code has already left the BIOS, so asking there would miss it.
    if (pc::machine().runtime.scanHeld()) return 1;
    return bioskey(0x01) != 0 ? 1 : 0;
}

int getch() {
    pc::Runtime& runtime = pc::machine().runtime;
    if (std::optional<uint8_t> scan = runtime.takeScan()) return *scan;
    uint16_t word = uint16_t(bioskey(0x00));
    uint8_t character = uint8_t(word);
    // F1 arrives as 3B00h: this call returns 0 and the next one 3Bh.
    if (character == 0) runtime.holdScan(uint8_t(word >> 8));
    return character;
}

void srand(uint16_t seed) {
    pc::machine().runtime.seedRandom(seed);
}

int rand() {
    return pc::machine().runtime.nextRandom();
}

void sound(uint16_t hz) {
    pc::machine().host.speaker(hz);
}

void nosound() {
    pc::machine().host.speaker(0);
}

}  // namespace dos
