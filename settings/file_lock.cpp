#include "settings/file_lock.h"

#include <time.h>
#include <unistd.h>

#include "pc/file_access.h"

namespace settings {

namespace {

// Opens the lock file for locking: a regular file, never through a link and
// never blocking on a FIFO standing at its name. Read access is all the lock
// needs, so a lock file made by another user serves as well.
int openLockFile(const std::string& path) {
    return pc::openRegularFile(path, /*create=*/true);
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
        const pc::LockAttempt attempt = pc::tryLockFile(fd);
        if (attempt == pc::LockAttempt::Locked) {
            if (pc::isFileAt(fd, path_)) break;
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
        if (attempt == pc::LockAttempt::Failed) {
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
    return fd_ >= 0 && pc::isFileAt(fd_, path_);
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
