/*
 * Keeps four 20 ms buffers circulating through the wave output. The first nonzero tone opens the
 * device and queues them all; after that refill must be called often enough to requeue finished
 * ones before the rest run out. A new frequency is heard only in buffers filled after it was set.
 */
#include "hosts/windows/windows_speaker.h"

namespace hosts {

WindowsSpeaker::~WindowsSpeaker() {
    if (!device_) return;
    // The reset hands back buffers still queued; without it, unpreparing and closing would fail
    // while they play.
    waveOutReset(device_);
    for (WAVEHDR& header : headers_) waveOutUnprepareHeader(device_, &header, sizeof header);
    waveOutClose(device_);
}

// No sound device is no fault: the run goes on silent.
bool WindowsSpeaker::open() {
    // A failed opening is remembered, so later tones do not try the device again.
    if (device_ || failed_) return device_ != nullptr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 8;
    format.nBlockAlign = 1;
    format.nAvgBytesPerSec = kRate;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        device_ = nullptr;
        failed_ = true;
        return false;
    }
    for (size_t i = 0; i < kBuffers; ++i) {
        samples_[i].assign(kBufferSamples, 0x80);
        headers_[i] = WAVEHDR{};
        headers_[i].lpData = reinterpret_cast<LPSTR>(samples_[i].data());
        headers_[i].dwBufferLength = DWORD(kBufferSamples);
        waveOutPrepareHeader(device_, &headers_[i], sizeof headers_[i]);
        // setFrequency stores hz_ only after this returns, so these first buffers hold silence.
        fill(i);
    }
    return true;
}

void WindowsSpeaker::fill(size_t index) {
    std::vector<uint8_t>& buffer = samples_[index];
    for (uint8_t& sample : buffer) {
        // A half period of hz is kRate / (2 hz) samples.
        const bool high = hz_ != 0 && (phase_ * 2 * hz_ / kRate) % 2 == 0;
        // At 1000 Hz samples 0 to 11 are high, 12 to 22 low, and 23 is high again; 0x80 is the
        // midpoint of unsigned 8-bit sound.
        sample = hz_ == 0 ? 0x80 : (high ? 0xA0 : 0x60);
        ++phase_;
    }
    waveOutWrite(device_, &headers_[index], sizeof headers_[index]);
}

void WindowsSpeaker::setFrequency(uint32_t hz) {
    if (hz == hz_) return;
    if (hz != 0 && !open()) return;
    hz_ = hz;
    phase_ = 0;
}

void WindowsSpeaker::refill() {
    // Before a successful opening the headers are zero, so no buffer counts as done and nothing is
    // written.
    for (size_t i = 0; i < kBuffers; ++i)
        if (headers_[i].dwFlags & WHDR_DONE) fill(i);
}

}  // namespace hosts
