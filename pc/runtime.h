// The DOS C runtime as the program calls it, where the C++ library differs:
// the console (kbhit, getch), the clock (getdate, time, delay, biostime),
// the BIOS (bioskey, int86), rand and srand, and the PC speaker (sound,
// nosound); with the text functions of runtime_text.h. All but those reach
// the current machine. The state the runtime keeps is pc::Runtime's.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/bios.h"
#include "pc/runtime_text.h"

namespace pc {

class Runtime {
  public:
    // rand()'s generator: state = state * 22695477 + 1 in 32 bits; each
    // number is bits 16 to 30 of the new state (0 to 32767). The state is 1
    // until seeded; a seed is the state itself.
    void seedRandom(uint16_t seed) { randomState_ = seed; }
    int nextRandom();
    uint32_t randomState() const { return randomState_; }

    // The scan code getch() gives after it returned 0 for a key without a
    // character.
    void holdScan(uint8_t scan) { heldScan_ = scan; }
    bool scanHeld() const { return heldScan_.has_value(); }
    std::optional<uint8_t> takeScan();

  private:
    uint32_t randomState_ = 1;
    std::optional<uint8_t> heldScan_;
};

}  // namespace pc

namespace dos {

struct date {
    int da_year;
    int da_day;  // 1 to 31
    int da_mon;  // 1 to 12
};

// The date DOS keeps.
void getdate(date* today);
// Seconds since 1970; also stored at timer unless it is null.
int32_t time(int32_t* timer);
// Waits milliseconds (an unsigned 16-bit count, as DOS takes it).
void delay(uint16_t milliseconds);
// cmd 0: the BIOS ticks since midnight; otherwise sets them to newtime and
// returns it.
int32_t biostime(int cmd, int32_t newtime);

// Interrupt 16h with AH = cmd. Commands 0 and 10h wait for a key and return
// its key word; 1 and 11h return the waiting key word, or 0 when none; 2
// the shift flags, 12h with the enhanced flags in the high byte. The result
// is a 16-bit int: key words from 8000h up read negative.
int16_t bioskey(int cmd);

// Runs software interrupt number with the registers in, leaving the result
// in out; returns out's AX as a 16-bit int.
int16_t int86(int number, const bios::Registers& in, bios::Registers& out);

// Whether a key waits (DOS console input: the standard keyboard services).
int kbhit();
// The character of the next key, waiting for one. A key without a character
// (function keys, cursor keys, Alt combinations) gives 0, and the next call
// its scan code.
int getch();
// The character getch gives for ESC.
inline constexpr int kEscapeCharacter = 27;

void srand(uint16_t seed);
int rand();

// The speaker sounds hz (0: silence) until nosound.
void sound(uint16_t hz);
void nosound();

}  // namespace dos
