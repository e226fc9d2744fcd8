#include "settings/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace settings {

namespace {

// Opens the lock file for locking: a regular file, never through a link and
// never blocking on a FIFO standing at its name. Read access is all flock
// needs, so a lock file made by another user serves as well.
int openLockFile(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The monotonic clock and a short sleep, called directly so that the settings
// fuzzer can stand in for both.
long millisecondsNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void sleepOneMillisecond() {
    const timespec pause{0, 1'000'000};
    ::nanosleep(&pause, nullptr);
}

}  // namespace

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileLock::acquire() {
    if (holders_++ > 0) return fd_ >= 0;
    if (failure_ == Failure::Busy) return false;
    const int fd = openLockFile(path_);
    if (fd < 0) {
        failure_ = Failure::Unusable;
        return false;
    }
    const long started = millisecondsNow();
    bool locked = false, busy = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            locked = true;
            break;
        }
        busy = errno == EWOULDBLOCK || errno == EINTR;
        if (!busy) break;
        if (waitedMilliseconds_ + (millisecondsNow() - started) >= kMaxWaitMilliseconds) break;
        sleepOneMillisecond();
    }
    waitedMilliseconds_ += millisecondsNow() - started;
    if (!locked) {
        ::close(fd);
        failure_ = busy ? Failure::Busy : Failure::Unusable;
        return false;
    }
    fd_ = fd;
    failure_ = Failure::NoFailure;
    return true;
}

void FileLock::release() {
    if (holders_ == 0 || --holders_ > 0) return;
    if (fd_ >= 0) ::close(fd_);  // closing the file lets go of the lock
    fd_ = -1;
}

}  // namespace settings
