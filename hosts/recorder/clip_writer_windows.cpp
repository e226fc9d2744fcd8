#include "hosts/recorder/clip_writer.h"

namespace hosts {

// Debian builds neither giflib nor FFmpeg for Windows: no format has an
// encoder here, and --record says so.
std::unique_ptr<ClipWriter> makeClipWriter(int, ClipFormat, ClipSize, std::string& why) {
    why = "this build has no encoder for it";
    return nullptr;
}

}  // namespace hosts
