// The simplest host: no screen, no sound, no input, a virtual clock that
// moves only when read (one millisecond a read) or waited on. It runs the
// PC for unit tests and for tools that only need the machine.
#pragma once

#include "pc/host.h"

namespace pc {

class BareHost : public Host {
  public:
    void attach(Machine&) override {}
    bool openDisplay() override { return displayAvailable; }
    void closeDisplay() override {}
    void pageFlipped() override { ++flips; }
    void service() override {}
    uint64_t millis() override { return ++now; }
    void delay(uint32_t ms) override { now += ms; }
    void speaker(uint32_t hz) override { speakerHz = hz; }
    bool quitRequested() const override { return quit; }

    bool displayAvailable = true;
    uint64_t now = 0;
    uint64_t flips = 0;
    uint32_t speakerHz = 0;
    bool quit = false;  // as if the window were closed
};

}  // namespace pc
