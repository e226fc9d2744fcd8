// The physical keys of the window system's keyboard as the PC's US
// keyboard keys, and its modifier state as the BIOS shift flags.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/keyboard_layout.h"

namespace hosts {

// The PC key at an SDL scan code (SDL_Scancode), or nothing for a key the
// PC keyboard does not have here (the keypad, media keys).
std::optional<pc::Key> pcKey(int scancode);

// SDL modifier bits (SDL_Keymod) as the shift-flag byte, with the Insert
// toggle the BIOS keeps itself.
uint8_t shiftFlags(uint16_t modifiers, bool insert);

}  // namespace hosts
