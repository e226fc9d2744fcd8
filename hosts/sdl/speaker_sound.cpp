#include "hosts/sdl/speaker_sound.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include "hosts/sdl/video_start.h"

namespace hosts {

namespace {

constexpr int16_t kLevel = 6000;        // a quarter of full scale or so: a beep, not a blast
constexpr uint64_t kRestAfterMs = 500;  // silence this long pauses the device

// The sound systems to try, in order. ALSA and sndio (whose Linux side is
// ALSA) are tried only where the kernel has a sound card, so that a machine
// without sound stays quiet on stderr too. An explicit SDL_AUDIODRIVER in
// the environment is taken as it is; an empty one counts as unset.
std::vector<const char*> audioDrivers() {
    if (environmentValue("SDL_AUDIODRIVER")) return {nullptr};
    bool soundCard = access("/dev/snd/controlC0", F_OK) == 0;
    std::vector<const char*> drivers{"pulseaudio", "pipewire"};
    if (soundCard) drivers.insert(drivers.end(), {"alsa", "sndio"});
    drivers.push_back("dsp");
    return drivers;
}

}  // namespace

struct SpeakerSound::Device {
    SDL_AudioDeviceID id = 0;
    int sampleRate = 0;
    std::atomic<uint32_t> hz{0};
    // Only the audio thread touches the phase: a 32-bit fraction of one period.
    uint32_t phase = 0;
    std::vector<int16_t> samples;  // the audio thread's buffer
    bool paused = true;
    std::optional<uint64_t> silentSince;
    bool subsystem = false;
    bool attempted = false;

    static void fill(void* self, Uint8* stream, int length) {
        static_cast<Device*>(self)->render(stream, size_t(length));
    }

    void render(Uint8* stream, size_t length) {
        samples.resize(length / sizeof(int16_t));
        uint32_t tone = hz.load(std::memory_order_relaxed);
        // Tones the device cannot carry (above half its rate) stay silent.
        if (tone == 0 || uint64_t(tone) * 2 >= uint64_t(sampleRate)) {
            std::fill(samples.begin(), samples.end(), int16_t(0));
        } else {
            uint32_t step = uint32_t((uint64_t(tone) << 32) / uint64_t(sampleRate));
            for (int16_t& sample : samples) {
                sample = (phase & 0x80000000u) ? int16_t(-kLevel) : kLevel;
                phase += step;
            }
        }
        std::memcpy(stream, samples.data(), samples.size() * sizeof(int16_t));
    }
};

SpeakerSound::SpeakerSound() : device_(std::make_unique<Device>()) {}

SpeakerSound::~SpeakerSound() {
    if (device_->id != 0) SDL_CloseAudioDevice(device_->id);
    if (device_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SpeakerSound::open() {
    // One attempt only: a machine without sound stays without it.
    if (device_->attempted) return device_->id != 0;
    device_->attempted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // about 12 ms: short beeps keep their length
    wanted.callback = &Device::fill;
    wanted.userdata = device_.get();
    for (const char* driver : audioDrivers()) {
        if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        SDL_AudioSpec got{};
        device_->id =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_->id != 0) {
            device_->subsystem = true;
            device_->sampleRate = got.freq;
            device_->samples.reserve(size_t(got.samples) * got.channels);
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return false;
}

void SpeakerSound::setFrequency(uint32_t hz) {
    device_->hz.store(hz, std::memory_order_relaxed);
    if (device_->id == 0) return;
    if (hz != 0 && device_->paused) {
        device_->paused = false;
        SDL_PauseAudioDevice(device_->id, 0);
    }
    device_->silentSince.reset();
}

void SpeakerSound::idle(uint64_t nowMs) {
    if (device_->id == 0 || device_->paused || device_->hz.load(std::memory_order_relaxed) != 0)
        return;
    if (!device_->silentSince) {
        device_->silentSince = nowMs;
    } else if (nowMs - *device_->silentSince >= kRestAfterMs) {
        device_->paused = true;
        SDL_PauseAudioDevice(device_->id, 1);
    }
}

}  // namespace hosts
