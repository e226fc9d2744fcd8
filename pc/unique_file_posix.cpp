#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "pc/unique_file.h"
#include "pc/unique_file_system.h"

namespace pc {

using unique_file::splitStem;

namespace {

bool runHasEnded(pid_t pid) {
    return pid != getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A folder's entries reach the disk only when the folder itself is flushed.
void syncFolderOf(const std::string& path) {
    std::string folder, name;
    splitStem(path, folder, name);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The umask can only be read by setting it; no other thread of the program
// makes files meanwhile (a recording's encoder only writes the one made for
// it before the run).
mode_t currentUmask() {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

}  // namespace

void UniqueFile::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
}

void UniqueFile::setMode(mode_t mode) const {
    if (fd_ >= 0) ::fchmod(fd_, mode & 07777);
}

bool UniqueFile::commitWritten(const std::string& target, const std::function<bool()>& mayReplace) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    const bool written = ::fsync(fd_) == 0;
    int why = errno;
    const bool closed = ::close(fd_) == 0;
    if (written && !closed) why = errno;
    fd_ = -1;
    if (written && closed && mayReplace && !mayReplace()) {
        ::unlink(path_.c_str());
        return false;
    }
    if (written && closed && ::rename(path_.c_str(), target.c_str()) == 0) {
        syncFolderOf(target);
        return true;
    }
    if (written && closed) why = errno;
    ::unlink(path_.c_str());
    errno = why;
    return false;
}

bool replacementTarget(const std::string& path, std::string& target) {
    target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return true;  // a new file
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (S_ISLNK(link.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (resolved) target = resolved.get();
    }
    return true;
}

namespace unique_file {

pid_t ownPid() {
    return getpid();
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

int createExclusively(const std::string& path, mode_t mode) {
    // O_EXCL also refuses a link standing at the name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // A umask that takes the owner's own access away would make a file its
    // owner cannot read back.
    if (fd >= 0) ::fchmod(fd, (mode & ~currentUmask() & 07777) | S_IRUSR | S_IWUSR);
    return fd;
}

}  // namespace unique_file

void removeLeftUniqueFiles(const std::string& stem) {
    std::string folder, stemName;
    splitStem(stem, folder, stemName);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (!isUniqueFileName(entry->d_name, stemName, pid) || !runHasEnded(pid)) continue;
        struct stat status {};
        if (::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace pc
