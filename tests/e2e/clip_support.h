// Recorded clips read back: a GIF decoded by giflib into the pictures a
// viewer shows, and a video as ffprobe reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/png_reader.h"

namespace e2e {

struct GifFrame {
    test_support::RgbImage picture;                // the whole screen once this frame is drawn
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle the frame holds
    int delay = 0;                                 // hundredths of a second
};

struct DecodedGif {
    int width = 0, height = 0;
    bool loops = false;  // the NETSCAPE2.0 block that makes viewers play it again
    std::vector<GifFrame> frames;
};

// The GIF as a viewer plays it; nothing, with the reason, when giflib
// cannot read it.
std::optional<DecodedGif> decodeGif(const std::filesystem::path& file, std::string& error);

// ffprobe's entries of the first video stream (codec_name, width, height,
// nb_read_frames) and of the format (duration); empty when it cannot read it.
std::map<std::string, std::string> probeVideo(const std::filesystem::path& file);

}  // namespace e2e
