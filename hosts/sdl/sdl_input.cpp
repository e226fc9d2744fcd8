#include "hosts/sdl/sdl_input.h"

#include <algorithm>
#include <optional>

#include "hosts/sdl/key_map.h"
#include "hosts/sdl/sdl_display.h"
#include "hosts/sdl/x_keys.h"
#include "pc/machine.h"

namespace hosts {

void SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_SYSWMEVENT:
            display_.systemEvent(*event.syswm.msg);
            // Before SDL's own event for the same press, which is then left alone.
            if (std::optional<XKey> key = xKeyPress(*event.syswm.msg)) {
                xKeys_ = true;
                const uint8_t held = pc::shift::kEitherShift | pc::shift::kCtrl | pc::shift::kAlt |
                                     pc::shift::kCapsLock | pc::shift::kNumLock;
                const uint8_t flags =
                    uint8_t((shiftFlags(SDL_GetModState(), insert_) & ~held) | key->shiftFlags);
                typeKey(key->atPlace, key->label, flags);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            handleMouseMotion(event.motion.windowID, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event.button);
            break;
        default:
            break;
    }
}

void SdlInput::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            display_.resized(event.windowID);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            display_.exposed(event.windowID);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            display_.displayChanged();
            break;
        // Nothing is sent to a window that nobody sees.
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            display_.setVisible(event.windowID, false);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            display_.setVisible(event.windowID, true);
            break;
        // Modifiers let go in another window: take them as they are now.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            machine_.keyboard.setShiftFlags(shiftFlags(SDL_GetModState(), insert_));
            break;
        default:
            break;
    }
}

void SdlInput::handleKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Scancode code = key.keysym.scancode;
    if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (key.keysym.mod & KMOD_ALT)) {
        if (down && !key.repeat) display_.toggleFullscreen();
        return;  // the switch is the window's, not the program's
    }
    if (down && code == SDL_SCANCODE_INSERT && !key.repeat) insert_ = !insert_;
    const uint8_t flags = shiftFlags(key.keysym.mod, insert_);
    machine_.keyboard.setShiftFlags(flags);
    if (down && !xKeys_) typeKey(pcKey(code), keyLabel(key.keysym.sym), flags);
}

// Held keys come again at the window system's repeat rate, as they did from the BIOS.
void SdlInput::typeKey(std::optional<pc::Key> atPlace, char32_t label, uint8_t flags) {
    std::optional<pc::Key> key = pc::keyByLabel(atPlace, label);
    if (!key || (key == pc::Key::Enter && (flags & pc::shift::kAlt)))
        return;  // the window's switch
    if (std::optional<uint16_t> word = pc::keyWord({*key, flags})) machine_.keyboard.press(*word);
}

// The pointer in the driver's coordinates: the picture in the window it is
// over spans the mode's 640 pixels and its lines (200 in text mode), the
// letterbox clamps to the edges.
void SdlInput::handleMouseMotion(uint32_t window, int x, int y) {
    PictureRect picture = display_.pictureInWindow(window);
    if (picture.width <= 0 || picture.height <= 0) return;
    const int lines = machine_.vga.height() > 0 ? machine_.vga.height() : 200;
    auto scale = [](int at, int start, int size, int range) {
        int value = int(int64_t(at - start) * range / size);
        return int16_t(std::clamp(value, 0, range - 1));
    };
    machine_.mouse.moveTo(scale(x, picture.x, picture.width, pc::Vga::kWidth),
                          scale(y, picture.y, picture.height, lines));
}

// Each button event in turn (not the state at the end of the batch), so
// that a click shorter than a poll still counts as a press.
void SdlInput::handleMouseButton(const SDL_MouseButtonEvent& event) {
    uint16_t bit = 0;
    switch (event.button) {
        case SDL_BUTTON_LEFT:
            bit = 1;
            break;
        case SDL_BUTTON_RIGHT:
            bit = 2;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = 4;
            break;
        default:
            return;
    }
    if (event.state == SDL_PRESSED)
        mouseButtons_ |= bit;
    else
        mouseButtons_ &= uint16_t(~bit);
    machine_.mouse.setButtons(mouseButtons_);
}

}  // namespace hosts
