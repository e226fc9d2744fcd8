/*
 * Opens, identifies and locks files by descriptor, so that each answer concerns the file held,
 * even if its path is renamed over.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/file_access.h"

namespace pc {

int openRegularFile(const std::string& path, bool create) {
    const int flags = create ? O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC
                             : O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isFileAt(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    // Inode numbers repeat across devices, so both must match; lstat looks at a link itself, which
    // therefore never matches.
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

LockAttempt tryLockFile(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockAttempt::Locked;
    // An interrupted call counts as Busy, since it does not show that locking is impossible.
    return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::Busy : LockAttempt::Failed;
}

}  // namespace pc
