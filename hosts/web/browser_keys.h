// The browser's physical key codes (KeyboardEvent.code) as the PC's US
// keyboard keys, and its modifier state as the BIOS shift flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/keyboard_layout.h"

namespace hosts {

// The PC key at a key code ("KeyA", "F1", "Escape"), or nothing for a key
// the PC keyboard does not have here (the keypad, media keys).
std::optional<pc::Key> pcKeyOfCode(std::string_view code);

// What the browser reports as held with a key event. The lock keys' state
// is not in the events the host takes: Caps Lock leaves letters as they are.
struct BrowserModifiers {
    bool leftShift = false;
    bool rightShift = false;
    bool ctrl = false;
    bool alt = false;
};

// The modifiers as the shift-flag byte, with the Insert toggle the BIOS
// keeps itself.
uint8_t shiftFlags(const BrowserModifiers& modifiers, bool insert);

}  // namespace hosts
