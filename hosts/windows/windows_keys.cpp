/*
 * Translates Windows' view of the keyboard into the PC's: scan codes become keys, virtual keys
 * become characters, and modifiers become BIOS flag bits. The functions share no state. Two of
 * them ask GetKeyState, which follows the calling thread's message queue, so call them on the
 * thread that handles the key messages.
 */
#include "hosts/windows/windows_keys.h"

#include <array>

#include "pc/bios_keyboard.h"

namespace hosts {

std::optional<pc::Key> keyAtPlace(uint8_t scanCode, bool extended) {
    using pc::Key;
    if (!extended) {
        switch (scanCode) {
            case 0x57:
                return Key::F11;
            case 0x58:
                return Key::F12;
            default:
                return pc::keyOfScanCode(scanCode);
        }
    }
    // The grey keys share their codes with the keypad's.
    switch (scanCode) {
        case 0x1C:
            return Key::Enter;  // the keypad's Enter
        case 0x48:
            return Key::Up;
        case 0x50:
            return Key::Down;
        case 0x4B:
            return Key::Left;
        case 0x4D:
            return Key::Right;
        case 0x47:
            return Key::Home;
        case 0x4F:
            return Key::End;
        case 0x49:
            return Key::PageUp;
        case 0x51:
            return Key::PageDown;
        case 0x52:
            return Key::Insert;
        case 0x53:
            return Key::Delete;
        // Other extended codes, such as 0x1D for right Ctrl, stop here and never reach the plain
        // table, where the same code means another key.
        default:
            return std::nullopt;
    }
}

char32_t keyLabel(UINT virtualKey, uint8_t scanCode) {
    std::array<BYTE, 256> state{};
    // Ctrl and Alt stay zero in this array, so Ctrl+A still yields a letter instead of control
    // character 1.
    for (const int held : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT})
        state[size_t(held)] = BYTE(GetKeyState(held) & 0x80);
    state[VK_CAPITAL] = BYTE(GetKeyState(VK_CAPITAL) & 1);
    std::array<wchar_t, 4> typed{};
    // Flag 4: the keyboard's dead-key state is left as it was.
    const int count = ToUnicodeEx(virtualKey, scanCode, state.data(), typed.data(),
                                  int(typed.size()), 4, GetKeyboardLayout(0));
    // A negative count is a dead key and 2 or more a sequence; control characters such as Enter's
    // 0x0D and surrogate halves also give 0.
    if (count != 1 || typed[0] < 0x20 || (typed[0] >= 0xD800 && typed[0] <= 0xDFFF)) return 0;
    return char32_t(typed[0]);
}

uint8_t currentShiftFlags(bool insert) {
    using namespace pc::shift;
    // The top bit means held now, the lowest bit toggled on; the locks need the latter.
    auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    auto on = [](int key) { return (GetKeyState(key) & 1) != 0; };
    uint8_t flags = 0;
    if (down(VK_RSHIFT)) flags |= kRightShift;
    if (down(VK_LSHIFT)) flags |= kLeftShift;
    if (down(VK_CONTROL)) flags |= kCtrl;
    if (down(VK_MENU)) flags |= kAlt;
    if (on(VK_SCROLL)) flags |= kScrollLock;
    if (on(VK_NUMLOCK)) flags |= kNumLock;
    if (on(VK_CAPITAL)) flags |= kCapsLock;
    if (insert) flags |= kInsert;
    return flags;
}

}  // namespace hosts
