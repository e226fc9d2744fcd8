/*
 * Translates browser key events for the PC keyboard in three independent, stateless steps: the
 * physical code to a key, the key's text to a character, and the modifiers to a flag byte. Codes
 * are matched by pattern first, then by a table search, and whatever fits neither gives an empty
 * result.
 */
#include "hosts/web/browser_keys.h"

#include <array>
#include <utility>

#include "pc/bios_keyboard.h"

namespace hosts {

namespace {

using pc::Key;

// The keys whose code is not "Key" + letter, "Digit" + digit or "F" + number.
constexpr std::array<std::pair<std::string_view, Key>, 30> kNamedKeys{{
    {"Minus", Key::Minus},
    {"Equal", Key::Equals},
    {"BracketLeft", Key::LeftBracket},
    {"BracketRight", Key::RightBracket},
    {"Backslash", Key::Backslash},
    {"IntlBackslash", Key::Backslash},
    {"Semicolon", Key::Semicolon},
    {"Quote", Key::Apostrophe},
    {"Backquote", Key::Grave},
    {"Comma", Key::Comma},
    {"Period", Key::Period},
    {"Slash", Key::Slash},
    {"Escape", Key::Escape},
    {"Enter", Key::Enter},
    {"NumpadEnter", Key::Enter},
    {"Space", Key::Space},
    {"Tab", Key::Tab},
    {"Backspace", Key::Backspace},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"F11", Key::F11},
    {"F12", Key::F12},
}};

}  // namespace

std::optional<pc::Key> pcKeyOfCode(std::string_view code) {
    // The arithmetic needs the letters consecutive in pc::Key: "KeyC" gives Key::A + 2. The size
    // check keeps longer codes with the same start out.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return Key(int(Key::A) + code[3] - 'A');
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return Key(int(Key::Digit0) + code[5] - '0');
    // Two characters cover F1 to F9 only; F10 has its own test and F11 and F12 come from the
    // table.
    if (code.size() == 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9')
        return Key(int(Key::F1) + code[1] - '1');
    if (code == "F10") return Key::F10;
    for (const auto& [name, key] : kNamedKeys)
        if (name == code) return key;
    return std::nullopt;
}

// One character of UTF-8; longer names are the browser's words for keys.
char32_t keyLabel(std::string_view key) {
    if (key.empty()) return 0;
    const uint8_t lead = uint8_t(key[0]);
    // The lead byte tells the length of the sequence; 0x80 to 0xBF can only continue one, so it
    // gives 0.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // This drops the key names: "Escape" starts with a one-byte character but is six bytes long.
    if (length == 0 || key.size() != length) return 0;
    if (length == 1) return lead;
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. "Ñ" is C3 91: 3 from the lead, then 3 << 6 | 0x11 = 0xD1.
    char32_t character = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = uint8_t(key[i]);
        if ((next & 0xC0) != 0x80) return 0;
        character = character << 6 | (next & 0x3F);
    }
    return character;
}

uint8_t shiftFlags(const BrowserModifiers& modifiers, bool insert) {
    uint8_t flags = 0;
    if (modifiers.rightShift) flags |= pc::shift::kRightShift;
    if (modifiers.leftShift) flags |= pc::shift::kLeftShift;
    if (modifiers.ctrl) flags |= pc::shift::kCtrl;
    if (modifiers.alt) flags |= pc::shift::kAlt;
    if (modifiers.scrollLock) flags |= pc::shift::kScrollLock;
    if (modifiers.numLock) flags |= pc::shift::kNumLock;
    if (modifiers.capsLock) flags |= pc::shift::kCapsLock;
    if (insert) flags |= pc::shift::kInsert;
    return flags;
}

}  // namespace hosts
