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
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return Key(int(Key::A) + code[3] - 'A');
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return Key(int(Key::Digit0) + code[5] - '0');
    if (code.size() == 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9')
        return Key(int(Key::F1) + code[1] - '1');
    if (code == "F10") return Key::F10;
    for (const auto& [name, key] : kNamedKeys)
        if (name == code) return key;
    return std::nullopt;
}

uint8_t shiftFlags(const BrowserModifiers& modifiers, bool insert) {
    uint8_t flags = 0;
    if (modifiers.rightShift) flags |= pc::shift::kRightShift;
    if (modifiers.leftShift) flags |= pc::shift::kLeftShift;
    if (modifiers.ctrl) flags |= pc::shift::kCtrl;
    if (modifiers.alt) flags |= pc::shift::kAlt;
    if (insert) flags |= pc::shift::kInsert;
    return flags;
}

}  // namespace hosts
