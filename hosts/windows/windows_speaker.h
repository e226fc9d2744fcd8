// The PC speaker through Windows' wave output: a square wave of the
// frequency the program sets, written into a few short buffers that are
// filled again as they play. Opened at the first tone.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

namespace hosts {

class WindowsSpeaker {
  public:
    WindowsSpeaker() = default;
    ~WindowsSpeaker();
    WindowsSpeaker(const WindowsSpeaker&) = delete;
    WindowsSpeaker& operator=(const WindowsSpeaker&) = delete;

    // A square wave of hz, or silence for 0.
    void setFrequency(uint32_t hz);
    bool isOpen() const { return device_ != nullptr; }
    // Buffers that have played are filled again and queued.
    void refill();

  private:
    static constexpr int kRate = 22050;
    static constexpr int kBufferSamples = kRate / 50;  // 20 ms each
    static constexpr size_t kBuffers = 4;

    bool open();
    void fill(size_t index);

    HWAVEOUT device_ = nullptr;
    bool failed_ = false;
    uint32_t hz_ = 0;
    uint64_t phase_ = 0;  // samples since the tone started, for an unbroken wave
    std::array<WAVEHDR, kBuffers> headers_{};
    std::array<std::vector<uint8_t>, kBuffers> samples_;
};

}  // namespace hosts
