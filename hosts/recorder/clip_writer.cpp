#include "hosts/recorder/clip_writer.h"

namespace hosts {

std::unique_ptr<ClipWriter> makeClipWriter(int fd, ClipFormat format, ClipSize size,
                                           std::string& why) {
    switch (format) {
        case ClipFormat::Gif:
#ifdef YULEMERE_RECORDS_GIF
            return makeGifWriter(fd);
#else
            break;
#endif
        case ClipFormat::WebM:
        case ClipFormat::Mp4:
#ifdef YULEMERE_RECORDS_VIDEO
            return makeVideoWriter(fd, format, size, why);
#else
            break;
#endif
    }
    (void)fd;
    (void)size;
    why = "this build has no encoder for it";
    return nullptr;
}

}  // namespace hosts
