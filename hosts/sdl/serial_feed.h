// Character devices and FIFOs whose incoming bytes arrive on the emulated
// serial ports: a modem line or a pipe that ends the screen blanker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_options.h"

namespace hosts {

class SerialFeed {
  public:
    // Opens every connection for reading without blocking. A terminal
    // device is put in raw mode (and restored at the end), so that every
    // byte counts, not only whole lines.
    explicit SerialFeed(const std::vector<SerialConnection>& connections);
    ~SerialFeed();
    SerialFeed(const SerialFeed&) = delete;
    SerialFeed& operator=(const SerialFeed&) = delete;

    // "" when every connection opened, else what went wrong with the first that did not.
    const std::string& error() const { return error_; }
    bool empty() const { return sources_.empty(); }

    // Reads the bytes that have arrived since the last poll and hands each
    // to deliver(port, byte) in order.
    void poll(const std::function<void(int port, uint8_t byte)>& deliver);

  private:
    struct Source;
    std::vector<Source> sources_;
    std::string error_;
};

}  // namespace hosts
