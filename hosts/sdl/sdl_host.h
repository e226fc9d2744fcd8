// The window host: shows the VGA page in an SDL window (full screen on the
// desktop by default, or as a screen-saver hack in another program's window), turns keyboard and
// mouse events into BIOS key words and mouse driver readings, sounds the PC speaker, feeds serial
// ports from character devices or FIFOs, and keeps real time. Nothing in this header needs SDL: the
// window, the sound and the input live in the sources beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/recorder/recording.h"
#include "hosts/sdl/sdl_options.h"
#include "pc/host.h"

namespace hosts {

class SdlHost : public pc::Host {
  public:
    // Needs no display: the window opens in openDisplay(). Serial
    // connections are opened here; a path that cannot be opened is reported
    // by openError() and the rest still work.
    // With a recording, what the window shows goes to it.
    explicit SdlHost(SdlOptions options, Recording* recording = nullptr);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void attach(pc::Machine& machine) override;
    bool openDisplay() override;
    void closeDisplay() override;
    void pageFlipped() override;
    void service() override;
    uint64_t millis() override;
    void delay(uint32_t ms) override;
    void speaker(uint32_t hz) override;
    bool quitRequested() const override;

    // The first serial connection that could not be opened ("" when all were).
    const std::string& openError() const;

    // At the end of the run: the recording finished. False when it failed.
    bool finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hosts
