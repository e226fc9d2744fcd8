// The PC speaker as a square wave on the sound device. Without a sound
// device it stays silent and every call still works.
#pragma once

#include <cstdint>
#include <memory>

namespace hosts {

class SpeakerSound {
  public:
    SpeakerSound();
    ~SpeakerSound();
    SpeakerSound(const SpeakerSound&) = delete;
    SpeakerSound& operator=(const SpeakerSound&) = delete;

    // Opens the sound device (tried once); false (and silence) when there is none.
    bool open();

    // A tone of hz, or silence for 0.
    void setFrequency(uint32_t hz);

    // Lets the device rest after a while of silence, so that a quiet run
    // costs nothing. nowMs: any steadily rising millisecond count.
    void idle(uint64_t nowMs);

  private:
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace hosts
