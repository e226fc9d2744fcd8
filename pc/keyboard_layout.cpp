/*
 * Translates between keys, characters, scan codes and BIOS key words from a few constant tables.
 * wordsOf is the common source: it computes the words of a letter and looks up those of other
 * keys, for keyWord to choose among by modifier and keyOfScanCode to search backwards.
 * keyForCharacter finds the key for a character and serves both keyByLabel and parseKeyName. The
 * tables and range tests depend on the order of the Key enumeration, letters first. Nothing here
 * keeps state between calls.
 */
#include "pc/keyboard_layout.h"

#include <cctype>
#include <iterator>

#include "pc/bios_keyboard.h"

namespace pc {

namespace {

// The four key words of a key: alone, with Shift, with Ctrl, with Alt; 0
// where the combination types nothing.
struct KeyWords {
    // wordsOf fills these by position, so their order matters there as well as in the table.
    uint16_t normal, shifted, ctrl, alt;
};

constexpr uint8_t kLetterScans[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr size_t kFirstDigit = size_t(Key::Digit0);
// Delete has to remain the last Key, or keys added after it would fall outside the count.
constexpr size_t kKeyCount = size_t(Key::Delete) + 1;

// Every key after the letters, in the order of Key.
constexpr KeyWords kOtherKeys[] = {
    {0x0B30, 0x0B29, 0, 0x8100},       // 0 )
    {0x0231, 0x0221, 0, 0x7800},       // 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},  // 2 @
    {0x0433, 0x0423, 0, 0x7A00},       // 3 #
    {0x0534, 0x0524, 0, 0x7B00},       // 4 $
    {0x0635, 0x0625, 0, 0x7C00},       // 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},  // 6 ^
    {0x0837, 0x0826, 0, 0x7E00},       // 7 &
    {0x0938, 0x092A, 0, 0x7F00},       // 8 *
    {0x0A39, 0x0A28, 0, 0x8000},       // 9 (
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // - _
    {0x0D3D, 0x0D2B, 0, 0x8300},       // = +
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},  // [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},  // ] }
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},  // \ |
    {0x273B, 0x273A, 0, 0x2700},       // ; :
    {0x2827, 0x2822, 0, 0x2800},       // ' "
    {0x2960, 0x297E, 0, 0x2900},       // ` ~
    {0x332C, 0x333C, 0, 0x3300},       // , <
    {0x342E, 0x343E, 0, 0x3400},       // . >
    {0x352F, 0x353F, 0, 0x3500},       // / ?
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x3920, 0x3920, 0x3920, 0x3920},  // Space
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x48E0, 0x48E0, 0x8DE0, 0x9800},  // grey Up
    {0x50E0, 0x50E0, 0x91E0, 0xA000},  // grey Down
    {0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // grey Left
    {0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // grey Right
    {0x47E0, 0x47E0, 0x77E0, 0x9700},  // grey Home
    {0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // grey End
    {0x49E0, 0x49E0, 0x84E0, 0x9900},  // grey Page Up
    {0x51E0, 0x51E0, 0x76E0, 0xA100},  // grey Page Down
    {0x52E0, 0x52E0, 0x92E0, 0xA200},  // grey Insert
    {0x53E0, 0x53E0, 0x93E0, 0xA300},  // grey Delete
};
// These checks catch a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(kOtherKeys) == kKeyCount - kFirstDigit);
static_assert(std::size(kLetterScans) == kFirstDigit);

// The key must be a real Key value, as the index has no upper check. For A without Caps Lock the
// words are 0x1E61, 0x1E41, 0x1E01 (Ctrl+A is character 1) and 0x1E00.
KeyWords wordsOf(Key key, bool capsLock) {
    size_t index = size_t(key);
    if (index >= kFirstDigit) return kOtherKeys[index - kFirstDigit];
    uint16_t scan = uint16_t(kLetterScans[index] << 8);
    uint16_t lower = uint16_t(scan | ('a' + index));
    uint16_t upper = uint16_t(scan | ('A' + index));
    // Caps Lock swaps the case of letters only, with or without Shift.
    return {capsLock ? upper : lower, capsLock ? lower : upper, uint16_t(scan | (index + 1)), scan};
}

// The printable characters of the main block, without Shift and with it.
struct CharacterKey {
    // Letters are absent because keyForCharacter computes them.
    char plain, shifted;
    Key key;
};

constexpr CharacterKey kCharacterKeys[] = {
    {'0', ')', Key::Digit0},      {'1', '!', Key::Digit1},       {'2', '@', Key::Digit2},
    {'3', '#', Key::Digit3},      {'4', '$', Key::Digit4},       {'5', '%', Key::Digit5},
    {'6', '^', Key::Digit6},      {'7', '&', Key::Digit7},       {'8', '*', Key::Digit8},
    {'9', '(', Key::Digit9},      {'-', '_', Key::Minus},        {'=', '+', Key::Equals},
    {'[', '{', Key::LeftBracket}, {']', '}', Key::RightBracket}, {'\\', '|', Key::Backslash},
    {';', ':', Key::Semicolon},   {'\'', '"', Key::Apostrophe},  {'`', '~', Key::Grave},
    {',', '<', Key::Comma},       {'.', '>', Key::Period},       {'/', '?', Key::Slash},
};

struct NamedKey {
    // Must be in capitals: equalsIgnoringCase converts only the text it is given.
    const char* name;
    Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"ESC", Key::Escape},
    {"ENTER", Key::Enter},
    {"SPACE", Key::Space},
    {"TAB", Key::Tab},
    {"BACKSPACE", Key::Backspace},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"UP", Key::Up},
    {"DOWN", Key::Down},
    {"LEFT", Key::Left},
    {"RIGHT", Key::Right},
    {"HOME", Key::Home},
    {"END", Key::End},
    {"PGUP", Key::PageUp},
    {"PGDN", Key::PageDown},
    {"INS", Key::Insert},
    {"DEL", Key::Delete},
};

bool equalsIgnoringCase(std::string_view text, const char* name) {
    size_t i = 0;
    for (; i < text.size() && name[i] != '\0'; ++i)
        if (std::toupper(uint8_t(text[i])) != name[i]) return false;
    // Both must end together, so "F1" doesn't match "F10", nor the other way round.
    return i == text.size() && name[i] == '\0';
}

// Returns 0 for a character that is no prefix, which parseKeyName uses as its test.
uint8_t prefixFlag(char c) {
    switch (std::toupper(uint8_t(c))) {
        case 'S':
            return shift::kLeftShift;
        case 'C':
            return shift::kCtrl;
        case 'A':
            return shift::kAlt;
        default:
            return 0;
    }
}

}  // namespace

std::optional<uint16_t> keyWord(const KeyStroke& stroke) {
    uint8_t flags = stroke.shiftFlags;
    KeyWords words = wordsOf(stroke.key, (flags & shift::kCapsLock) != 0);
    // The strongest modifier alone decides, with no falling back: Ctrl+Shift+1 takes the Ctrl
    // word, which is 0, and types nothing although Shift+1 gives "!".
    uint16_t word = words.normal;
    if (flags & shift::kAlt)
        word = words.alt;
    else if (flags & shift::kCtrl)
        word = words.ctrl;
    else if (flags & shift::kEitherShift)
        word = words.shifted;
    if (word == 0) return std::nullopt;
    return word;
}

std::optional<KeyStroke> keyForCharacter(char c) {
    // Key values 0 to 25 are A to Z, so 'c' - 'a' = 2 is Key::C.
    if (c >= 'a' && c <= 'z') return KeyStroke{Key(c - 'a'), 0};
    if (c >= 'A' && c <= 'Z') return KeyStroke{Key(c - 'A'), shift::kLeftShift};
    for (const CharacterKey& k : kCharacterKeys) {
        if (c == k.plain) return KeyStroke{k.key, 0};
        if (c == k.shifted) return KeyStroke{k.key, shift::kLeftShift};
    }
    // Reached for space, control characters and anything beyond ASCII.
    return std::nullopt;
}

std::optional<Key> keyOfScanCode(uint8_t scanCode) {
    // Beyond F10 (44h) the keypad, and keys whose BIOS words are not their
    // scan codes (F11 gives 85h, its code is 57h).
    if (scanCode > 0x44) return std::nullopt;
    // Searches the unmodified words by their high byte: 0x3B finds 0x3B00, which is F1. Codes such
    // as that of Ctrl (1Dh) match no row and give nothing.
    for (size_t index = 0; index < kKeyCount; ++index) {
        const uint16_t normal = wordsOf(Key(index), false).normal;
        if (normal >> 8 == scanCode && (normal & 0xFF) != 0xE0) return Key(index);
    }
    return std::nullopt;
}

std::optional<Key> keyByLabel(std::optional<Key> atPlace, char32_t label) {
    if (!atPlace) return std::nullopt;
    const bool digit = *atPlace >= Key::Digit0 && *atPlace <= Key::Digit9;
    // Depends on the enumeration placing letters, digits and punctuation before Escape, with Slash
    // last among them.
    const bool typesCharacters = *atPlace <= Key::Slash && !digit;
    if (!typesCharacters || label < 0x21 || label > 0x7E) return atPlace;
    // The result is used unchecked because 0x21 to 0x7E is covered in full: 52 letters and 21
    // pairs in kCharacterKeys make 94 characters. Shift is dropped, since only the key matters: a
    // punctuation key labelled "!" becomes Digit1.
    return keyForCharacter(char(label))->key;
}

std::optional<KeyStroke> parseKeyName(std::string_view name) {
    uint8_t modifiers = 0;
    // A prefix needs a key after it: "C--" is Ctrl with the minus key.
    while (name.size() > 2 && name[1] == '-' && prefixFlag(name[0]) != 0) {
        // Prefixes add up in any order and repeats change nothing: "C-S-F1" leaves "F1" with Ctrl
        // and Shift set.
        modifiers |= prefixFlag(name[0]);
        name.remove_prefix(2);
    }
    std::optional<KeyStroke> stroke;
    if (name.size() == 1) {
        stroke = keyForCharacter(name[0]);
    } else {
        // An empty name or an unfinished one such as "C-" also ends up here, matches no entry and
        // gives nothing.
        for (const NamedKey& k : kNamedKeys)
            if (equalsIgnoringCase(name, k.name)) stroke = KeyStroke{k.key, 0};
    }
    // Added to the flags rather than replacing them, because "A" already carries Shift. "C-A"
    // therefore holds both, and keyWord lets Ctrl win with 0x1E01.
    if (stroke) stroke->shiftFlags |= modifiers;
    return stroke;
}

}  // namespace pc
