// What shows the emulated PC and feeds it: a window with sound and input, or
// a headless runner with a virtual clock. The PC calls it; it knows nothing
// of the program running on the PC.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class Host {
  public:
    virtual ~Host() = default;

    // Called once before the program starts, with the machine the host feeds.
    virtual void attach(Machine& machine) = 0;

    // A graphics mode was set: the host opens its display. False when no
    // display can be had (the mode set then fails).
    virtual bool openDisplay() = 0;
    // Back to text mode.
    virtual void closeDisplay() = 0;

    // A new page is on screen (the CRTC start address changed): one frame.
    virtual void pageFlipped() = 0;

    // The program polls the keyboard, the mouse or a port: input is taken in
    // and the screen refreshed when due.
    virtual void service() = 0;

    // Milliseconds since the start of the run. Reading the clock counts as a
    // poll, like service().
    virtual uint64_t millis() = 0;
    // Waits ms milliseconds (real or virtual), keeping the screen alive.
    virtual void delay(uint32_t ms) = 0;

    // The PC speaker: a square wave of hz, or silence for 0.
    virtual void speaker(uint32_t hz) = 0;

    // The user asked the program to end (window closed, SIGINT, SIGTERM).
    virtual bool quitRequested() const = 0;
};

}  // namespace pc
