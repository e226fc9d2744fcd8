// The browser's keys as the PC's US keyboard keys: where each lies
// (KeyboardEvent.code) and what its label is in the user's layout
// (KeyboardEvent.key), for pc::keyByLabel; and its modifier and lock state as
// the BIOS shift flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/keyboard_layout.h"

namespace hosts {

// The PC key at a key code ("KeyA", "F1", "Escape"), or nothing for a key
// the PC keyboard does not have here (the keypad, media keys).
std::optional<pc::Key> pcKeyOfCode(std::string_view code);

// The character a KeyboardEvent.key names ("a", "Q", "Ñ"), or 0
// for a key that types none ("Escape", "Dead", "Unidentified").
char32_t keyLabel(std::string_view key);

// What the browser reports as held with a key event, and the lock keys'
// state (KeyboardEvent.getModifierState).
struct BrowserModifiers {
    bool leftShift = false;
    bool rightShift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// The modifiers as the shift-flag byte, with the Insert toggle the BIOS
// keeps itself.
uint8_t shiftFlags(const BrowserModifiers& modifiers, bool insert);

}  // namespace hosts
