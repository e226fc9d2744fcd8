// The window host: shows the VGA page in an SDL window (full screen on the
// desktop by default), turns keyboard and mouse events into BIOS key words
// and mouse driver readings, sounds the PC speaker, feeds serial ports from
// character devices or FIFOs, and keeps real time. Nothing in this header
// needs SDL: the window, the sound and the input live in the sources beside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"

namespace hosts {

// COM n (1 to 4) receives the bytes that arrive on a character device or FIFO.
struct SerialConnection {
    int port = 1;
    std::string path;
};

struct SdlOptions {
    bool window = false;      // --window: start in a window instead of full screen
    uint32_t retraceHz = 70;  // --retrace=HZ: a page flip waits for the next retrace; 0: no wait
    std::vector<SerialConnection> connections;  // --com=N:PATH, repeatable
};

// Reads one command-line argument into options. Arguments that are not
// options of this host are left to others.
enum class SdlOptionResult { NotOurs, Taken, Invalid };
SdlOptionResult parseSdlOption(std::string_view argument, SdlOptions& options, std::string& error);

// The lines the usage text gives for the options above.
extern const char* const kSdlOptionsUsage;

class SdlHost : public pc::Host {
  public:
    // Needs no display: the window opens in openDisplay(). Serial
    // connections are opened here; a path that cannot be opened is reported
    // by openError() and the rest still work.
    explicit SdlHost(SdlOptions options);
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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hosts
