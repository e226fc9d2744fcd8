#include "hosts/sdl/x_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "pc/bios_keyboard.h"

namespace hosts {

namespace {

constexpr unsigned kFirstKeyCode = 8;  // X key code of scan code 0

// The keys whose evdev numbers are not their scan codes as the BIOS reads
// them: F11 and F12, the grey keys, the keypad's Enter and the key beside
// the left Shift of European keyboards.
struct EvdevKey {
    unsigned number;
    pc::Key key;
};
constexpr EvdevKey kEvdevKeys[] = {
    {86, pc::Key::Backslash}, {87, pc::Key::F11},     {88, pc::Key::F12},
    {96, pc::Key::Enter},     {102, pc::Key::Home},   {103, pc::Key::Up},
    {104, pc::Key::PageUp},   {105, pc::Key::Left},   {106, pc::Key::Right},
    {107, pc::Key::End},      {108, pc::Key::Down},   {109, pc::Key::PageDown},
    {110, pc::Key::Insert},   {111, pc::Key::Delete},
};

std::optional<pc::Key> keyAt(unsigned keyCode) {
    if (keyCode < kFirstKeyCode) return std::nullopt;
    const unsigned number = keyCode - kFirstKeyCode;
    for (const EvdevKey& k : kEvdevKeys)
        if (k.number == number) return k.key;
    if (number > 0xFF) return std::nullopt;
    return pc::keyOfScanCode(uint8_t(number));
}

// Latin-1 key symbols are their characters; others name theirs after 0x01000000.
char32_t labelOf(KeySym symbol) {
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
        return char32_t(symbol);
    if (symbol >= 0x01000100 && symbol <= 0x0110FFFF) return char32_t(symbol - 0x01000000);
    return 0;
}

}  // namespace

std::optional<XKey> xKeyPress(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& event = message.msg.x11.event;
    if (event.type != KeyPress) return std::nullopt;
    const XKeyEvent& key = event.xkey;
    // The label without Shift, in the group (layout) the press was made in.
    const KeySym symbol = XkbKeycodeToKeysym(key.display, KeyCode(key.keycode),
                                             int(XkbGroupForCoreState(key.state)), 0);
    uint8_t flags = 0;
    if (key.state & ShiftMask) flags |= pc::shift::kLeftShift;
    if (key.state & ControlMask) flags |= pc::shift::kCtrl;
    if (key.state & Mod1Mask) flags |= pc::shift::kAlt;
    if (key.state & LockMask) flags |= pc::shift::kCapsLock;
    if (key.state & Mod2Mask) flags |= pc::shift::kNumLock;
    return XKey{keyAt(key.keycode), labelOf(symbol), flags};
}

}  // namespace hosts
