#include "hosts/recorder/clip_writer.h"

#include <unistd.h>

#include <cerrno>

namespace hosts {

bool ClipFile::write(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n == 0 ? ENOSPC : errno;
            return false;
        }
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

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
