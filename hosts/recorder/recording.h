// A recording of a run (--record): the pictures a host shows go to a clip
// file, encoded on a thread of its own so that the host's frames keep their
// pace. The clip is written beside its file and renamed over it only when
// the run ends with it whole: a failure leaves nothing under the user's
// name, says so in one line on stderr, and the run goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/recorder/record_options.h"

namespace hosts {

class Recording {
  public:
    // What a host does when the encoder is behind.
    enum class WhenBehind {
        Wait,  // the run waits for it (the headless host: every picture, the same clip each time)
        Skip,  // the picture is left out of the clip (a window keeps its pace)
    };

    // Starts recording into options.file, before the run. Nothing, with a
    // message for the user, when the file cannot be made or the encoder
    // cannot start.
    static std::unique_ptr<Recording> start(const RecordOptions& options, WhenBehind whenBehind,
                                            std::string& error);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // The picture a display shows from ms on (the pixels 640 x lines,
    // 0xAARRGGBB). Text mode (no lines) is left out of the clip.
    void take(const uint32_t* pixels, int lines, uint64_t ms);

    // The run ended at ms: the clip is finished and put in place. False when
    // it is not there (the failure was reported on stderr).
    bool finish(uint64_t ms);

  private:
    struct Impl;
    explicit Recording(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hosts
