// The window system's events as the PC sees them: keys as BIOS key words and
// shift flags, the pointer and buttons as mouse driver readings, and the
// window's own events (close, resize, expose, Alt+Enter) for the display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "pc/keyboard_layout.h"

namespace pc {
class Machine;
}

namespace hosts {

class SdlDisplay;

class SdlInput {
  public:
    SdlInput(pc::Machine& machine, SdlDisplay& display) : machine_(machine), display_(display) {}

    void handle(const SDL_Event& event);
    // The window was closed.
    bool closed() const { return closed_; }

  private:
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKey(const SDL_KeyboardEvent& key);
    void typeKey(std::optional<pc::Key> atPlace, char32_t label, uint8_t flags);
    void handleMouseMotion(uint32_t window, int x, int y);
    void handleMouseButton(const SDL_MouseButtonEvent& event);

    pc::Machine& machine_;
    SdlDisplay& display_;
    bool closed_ = false;
    bool insert_ = false;        // the Insert toggle of the shift flags
    bool xKeys_ = false;         // key presses come from the X server's events
    uint16_t mouseButtons_ = 0;  // the driver's button bits
};

}  // namespace hosts
