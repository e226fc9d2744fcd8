#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "hosts/recorder/clip_writer.h"

namespace hosts {

bool ClipFile::write(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        // At most 1 GiB a call: Windows' write takes an unsigned count.
        const ssize_t n = ::write(fd, bytes, unsigned(std::min(count, size_t(1) << 30)));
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
