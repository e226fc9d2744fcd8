// The Windows host: shows the VGA page in a window of its own (full screen
// on a monitor by default, or in a window), as a screensaver over every
// monitor, or as its preview inside another window; turns key and mouse
// messages into BIOS key words and mouse driver readings, sounds the PC
// speaker and keeps real time at the frame pace of the display's refresh
// rate. Nothing in this header needs <windows.h>.
#pragma once

#include <cstdint>
#include <memory>

#include "hosts/windows/windows_options.h"
#include "pc/host.h"

namespace hosts {

class WindowsHost : public pc::Host {
  public:
    explicit WindowsHost(WindowsOptions options);
    ~WindowsHost() override;
    WindowsHost(const WindowsHost&) = delete;
    WindowsHost& operator=(const WindowsHost&) = delete;

    void attach(pc::Machine& machine) override;
    bool openDisplay() override;
    void closeDisplay() override;
    void pageFlipped() override;
    void service() override;
    uint64_t millis() override;
    void delay(uint32_t ms) override;
    void speaker(uint32_t hz) override;
    bool quitRequested() const override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hosts
