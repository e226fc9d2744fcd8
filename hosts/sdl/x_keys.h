// The X server's key presses as the PC's keys: where a key lies, from its X
// key code (the PC's scan code plus 8 on the X servers of today, which
// number keys as evdev does), and its label in the layout and group in use.
// SDL's own key events are not enough: where the layout at its start has no
// Latin letters, SDL gives the letter keys no scan code and drops them.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

#include "pc/keyboard_layout.h"

namespace hosts {

struct XKey {
    std::optional<pc::Key> atPlace;
    char32_t label = 0;  // for pc::keyByLabel; 0 where it is no Latin-1 or Unicode character
    // Shift (as the left one), Ctrl, Alt, Caps and Num Lock with the press, as
    // shift:: bits: held then, whatever SDL has taken in since.
    uint8_t shiftFlags = 0;
};

// The key of a KeyPress that SDL passes on; nothing for any other event.
std::optional<XKey> xKeyPress(const SDL_SysWMmsg& message);

}  // namespace hosts
