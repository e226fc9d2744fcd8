// The window system's keys as the PC's US keyboard keys: where each lies
// (its scan code) and what its label is in the user's layout (its key code),
// for pc::keyByLabel; and its modifier state as the BIOS shift flags.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/keyboard_layout.h"

namespace hosts {

// The PC key at an SDL scan code (SDL_Scancode), or nothing for a key the
// PC keyboard does not have here (the keypad, media keys).
std::optional<pc::Key> pcKey(int scancode);

// The character an SDL key code (SDL_Keycode) stands for, the key's label
// without Shift in the current layout; 0 for a key that types none.
char32_t keyLabel(int32_t keycode);

// SDL modifier bits (SDL_Keymod) as the shift-flag byte, with the Insert
// toggle the BIOS keeps itself.
uint8_t shiftFlags(uint16_t modifiers, bool insert);

}  // namespace hosts
