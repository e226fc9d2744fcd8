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

// Whether fd is open on the very file that path names (not through a link:
// the lock file is never opened through one).
bool isFileAt(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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
    return take(false);
}

bool FileLock::take(bool pauseFirst) {
    if (failure_ == Failure::Busy || failure_ == Failure::Replaced) return false;
    const long started = millisecondsNow();
    const auto waitLeft = [&] {
        return waitedMilliseconds_ + (millisecondsNow() - started) < kMaxWaitMilliseconds;
    };
    if (pauseFirst) sleepOneMillisecond();
    int fd = -1;
    Failure failure = Failure::NoFailure;
    for (;;) {
        if (fd < 0) fd = openLockFile(path_);
        if (fd < 0) {
            failure = Failure::Unusable;
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (isFileAt(fd, path_)) break;
            // Deleted or replaced before the lock was had: the run that
            // holds the file now at the path would not be kept away.
            ::close(fd);
            fd = -1;
            if (!waitLeft()) {
                failure = Failure::Replaced;
                break;
            }
            sleepOneMillisecond();
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            failure = Failure::Unusable;
            break;
        }
        if (!waitLeft()) {
            failure = Failure::Busy;
            break;
        }
        sleepOneMillisecond();
    }
    waitedMilliseconds_ += millisecondsNow() - started;
    if (failure != Failure::NoFailure) {
        if (fd >= 0) ::close(fd);
        failure_ = failure;
        return false;
    }
    fd_ = fd;
    failure_ = Failure::NoFailure;
    return true;
}

bool FileLock::heldAtPath() const {
    return fd_ >= 0 && isFileAt(fd_, path_);
}

bool FileLock::retake() {
    if (holders_ == 0) return false;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return take(true);
}

void FileLock::release() {
    if (holders_ == 0 || --holders_ > 0) return;
    if (fd_ >= 0) ::close(fd_);  // closing the file lets go of the lock
    fd_ = -1;
}

}  // namespace settings
