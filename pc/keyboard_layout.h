// The US layout of the enhanced 101-key keyboard: which key word a physical
// key gives with the Shift, Ctrl, Alt and Caps Lock state, as its BIOS puts
// it into the buffer; and the key names of a headless run's script ("a",
// "A", "S-F1", "C-ESC") read into a key with its shift flags. The hosts turn
// their own key events into these keys, by one rule for every layout
// (keyByLabel).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// The keys of the main block, the function keys and the grey cursor and
// navigation keys. The keypad is not modelled.
enum class Key : uint8_t {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave,
    Comma, Period, Slash,
    Escape, Enter, Space, Tab, Backspace,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    // clang-format on
};

// A key pressed with modifiers: shiftFlags holds shift:: bits (either Shift,
// Ctrl, Alt; Caps Lock swaps the case of letters).
struct KeyStroke {
    Key key;
    uint8_t shiftFlags = 0;

    bool operator==(const KeyStroke&) const = default;
};

// The key word (scan code high, character low) the BIOS stores for the
// stroke, or nothing when the combination types no key (Ctrl+1, Ctrl+F11
// with Alt...). Alt wins over Ctrl, Ctrl over Shift, as in the BIOS.
std::optional<uint16_t> keyWord(const KeyStroke& stroke);

// The key that types a printable character (0x21 to 0x7E) on a US keyboard,
// with Shift when the character needs it ('A', '!', ':').
std::optional<KeyStroke> keyForCharacter(char c);

// The key that a key of the user's keyboard stands for, from where it lies
// (the US key at that place; nothing for a key the PC keyboard does not have
// there, such as the keypad) and its label in the user's layout (the
// character it types, 0 when it types none). The letter and punctuation keys
// go by their label when that is a character of the US keyboard, so that the
// key with A printed on it is A on any layout and a punctuation key is never
// a letter; a label of another script (Cyrillic, Greek) or an accented letter
// leaves them where they lie. The digits and every other key go by place.
std::optional<Key> keyByLabel(std::optional<Key> atPlace, char32_t label);

// The key of the main block or a function key that sends this scan code
// (set 1, as the BIOS reads it: 1Eh is A, 3Bh F1), or nothing for a code of
// the keypad or of no key. The grey cursor keys share their codes with the
// keypad and are not found here.
std::optional<Key> keyOfScanCode(uint8_t scanCode);

// A script key name: a printable character ("a", "A" is Shift+A, "7", ";"),
// or ESC, ENTER, SPACE, TAB, BACKSPACE, F1-F12, UP, DOWN, LEFT, RIGHT, HOME,
// END, PGUP, PGDN, INS, DEL (in any case), after any of the prefixes S-, C-
// and A- (Shift, Ctrl, Alt; also lower case). Nothing when the name is none
// of these.
std::optional<KeyStroke> parseKeyName(std::string_view name);

}  // namespace pc
