// The keyboard command map: at most one key per frame, read through the BIOS
// keyboard services (the enhanced ones when the BIOS reports an enhanced
// keyboard), turned into a Command. Keys typed ahead are discarded, and the
// reader never waits for a key.
#pragma once

#include <cstdint>

#include "app/command.h"

namespace app {

// Shift keys as the reader records them: either Shift, Ctrl, Alt.
namespace shift_state {
inline constexpr uint16_t kShift = 0x0400;
inline constexpr uint16_t kCtrl = 0x0800;
inline constexpr uint16_t kAlt = 0x1000;
}  // namespace shift_state

// The reader's shift state from the BIOS shift-flag byte (bit 0 right Shift,
// bit 1 left Shift, bit 2 Ctrl, bit 3 Alt).
uint16_t shiftStateFromFlags(uint16_t flags);

// The key value of a key word (scan code high, character low) read with the
// given shift state: the character alone for a printable character 0x21 to
// 0x7E, else the shift state in bits 18 to 20 over the whole key word.
int32_t translateKey(uint16_t keyWord, uint16_t shiftState);

// The command of a key value: letters regardless of case, F1, F3 to F10 and
// ESC exactly (so with no shift key held); anything else is noCommand. 0 (no
// key) is noCommand too.
Command commandForKey(int32_t keyValue);

class KeyboardReader {
  public:
    // True when a key waits in the BIOS buffer; leaves it there. Records the
    // shift keys held now.
    bool keyAvailable();
    // Takes one key and throws away every other key waiting; records and
    // returns its key value. Only after keyAvailable said true.
    int32_t readKey();

    uint16_t keyWord() const { return keyWord_; }
    uint16_t shiftState() const { return shiftState_; }
    int32_t keyValue() const { return keyValue_; }
    void setKeyValue(int32_t value) { keyValue_ = value; }

  private:
    uint16_t keyWord_ = 0;
    uint16_t shiftState_ = 0;
    int32_t keyValue_ = 0;  // 0 when no key is pending
};

// Throws away the keys typed ahead through the console (DOS) input.
void discardWaitingKeys();

// The command of the next key of the program's keyboard reader, or
// noCommand at once when no key waits. Called once per frame.
Command nextCommand();

}  // namespace app
