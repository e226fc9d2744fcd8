// Windows' key messages as the PC's keys: where the key lies (its scan
// code, and whether it is one of the grey keys Windows marks as extended)
// and its label in the user's layout.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "pc/keyboard_layout.h"

namespace hosts {

// The key at the place of a WM_KEYDOWN's scan code, or nothing for a key
// the PC keyboard does not have there (the keypad, the Windows keys).
std::optional<pc::Key> keyAtPlace(uint8_t scanCode, bool extended);

// The character the key types without Ctrl and Alt in the current layout
// (Shift and Caps Lock as held), 0 for none; dead keys are left alone.
char32_t keyLabel(UINT virtualKey, uint8_t scanCode);

// The shift flags as the keyboard holds them now, with the Insert toggle.
uint8_t currentShiftFlags(bool insert);

}  // namespace hosts
