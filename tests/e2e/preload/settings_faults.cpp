// Preloaded into the program (LD_PRELOAD) to bring about what the settings
// file meets in the field:
// - YULEMERE_STOP_AT_RENAME=N: the Nth rename() (1 the first) raises SIGSTOP
//   before it renames, with the temporary file written and the lock held, as
//   a debugger, SIGSTOP or a frozen network file system would stop a run in
//   the middle of a rewrite. SIGCONT lets the rename go on.
// - YULEMERE_DISK_FULL=1: every write() to a temporary file of the settings
//   file fails with ENOSPC, as on a full disk.
// - YULEMERE_STOP_AT_FLUSH=N: the Nth flush (fsync) of a temporary file of
//   the settings file raises SIGSTOP, with its content written and the lock
//   held, before the run checks its lock and renames.
// - YULEMERE_SIGNAL_AT_LOAD=N: signal N is raised while the libraries are
//   started, before the program's main, as a signal that comes while the
//   process is still being loaded.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using RenameCall = int (*)(const char*, const char*);
using WriteCall = ssize_t (*)(int, const void*, size_t);
using FsyncCall = int (*)(int);

int renamesSeen = 0;
int flushesSeen = 0;

// Whether fd is open on one of the settings file's temporary files.
bool onTemporaryFile(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    target[length] = '\0';
    return std::strstr(target, "yulmr.TMP.") != nullptr;
}

[[gnu::constructor]] void raiseAtLoad() {
    if (const char* signal = std::getenv("YULEMERE_SIGNAL_AT_LOAD")) raise(std::atoi(signal));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto real = reinterpret_cast<RenameCall>(dlsym(RTLD_NEXT, "rename"));
    const char* stopAt = std::getenv("YULEMERE_STOP_AT_RENAME");
    if (stopAt != nullptr && ++renamesSeen == std::atoi(stopAt)) raise(SIGSTOP);
    return real(from, to);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
    if (std::getenv("YULEMERE_DISK_FULL") != nullptr && onTemporaryFile(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, bytes, count);
}

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<FsyncCall>(dlsym(RTLD_NEXT, "fsync"));
    const char* stopAt = std::getenv("YULEMERE_STOP_AT_FLUSH");
    if (stopAt != nullptr && onTemporaryFile(fd) && ++flushesSeen == std::atoi(stopAt))
        raise(SIGSTOP);
    return real(fd);
}
