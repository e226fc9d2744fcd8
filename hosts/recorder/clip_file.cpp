#include <unistd.h>

#include <cerrno>

#include "hosts/recorder/clip_writer.h"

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

}  // namespace hosts
