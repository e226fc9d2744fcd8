/*
 * Translates SDL's keyboard values into the PC's terms through three independent functions that
 * keep no state. A key's position goes through pcKey(), by range arithmetic where the codes run in
 * sequence and by a switch elsewhere. Its label goes through keyLabel(), which filters out key
 * codes that are not characters. shiftFlags() builds the whole modifier byte afresh on each call.
 */
#include "hosts/sdl/key_map.h"

#include <SDL.h>

#include "pc/bios_keyboard.h"

namespace hosts {

std::optional<pc::Key> pcKey(int scancode) {
    using pc::Key;
    // The offset from A carries over, so pc::Key must list its letters consecutively in SDL's
    // order: SDL_SCANCODE_C lies 2 past A and gives Key::A + 2. The F keys and digits below rely
    // on the same.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return Key(int(Key::A) + scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return Key(int(Key::F1) + scancode - SDL_SCANCODE_F1);
    // SDL counts the digits from 1 to 9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return Key(int(Key::Digit1) + scancode - SDL_SCANCODE_1);
    switch (scancode) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        // The extra key of ISO keyboards shares Backslash with the usual one, so callers cannot
        // tell the two apart.
        case SDL_SCANCODE_NONUSBACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Apostrophe;
        case SDL_SCANCODE_GRAVE:
            return Key::Grave;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        // The one keypad key mapped here; the others fall to the default.
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        default:
            return std::nullopt;
    }
}

char32_t keyLabel(int32_t keycode) {
    // SDL sets SDLK_SCANCODE_MASK in key codes made from a scan code, such as F1 or the arrows,
    // which have no character; 0x10FFFF is the last Unicode code point. Control codes pass, so
    // Escape returns 27.
    if (keycode <= 0 || (keycode & SDLK_SCANCODE_MASK) || keycode > 0x10FFFF) return 0;
    return char32_t(keycode);
}

uint8_t shiftFlags(uint16_t modifiers, bool insert) {
    uint8_t flags = 0;
    if (modifiers & KMOD_RSHIFT) flags |= pc::shift::kRightShift;
    if (modifiers & KMOD_LSHIFT) flags |= pc::shift::kLeftShift;
    if (modifiers & KMOD_CTRL) flags |= pc::shift::kCtrl;
    if (modifiers & KMOD_ALT) flags |= pc::shift::kAlt;
    if (modifiers & KMOD_SCROLL) flags |= pc::shift::kScrollLock;
    if (modifiers & KMOD_NUM) flags |= pc::shift::kNumLock;
    if (modifiers & KMOD_CAPS) flags |= pc::shift::kCapsLock;
    // SDL's modifier bits hold no Insert toggle, so its state comes from the caller.
    if (insert) flags |= pc::shift::kInsert;
    return flags;
}

}  // namespace hosts
