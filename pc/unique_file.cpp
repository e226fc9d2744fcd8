#include "pc/unique_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>

namespace pc {

namespace {

constexpr size_t kRandomLength = 6;
constexpr char kRandomCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kAttempts = 100;

bool isRandomCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The folder of stem ("" for the current one) and its last part.
void splitStem(const std::string& stem, std::string& folder, std::string& name) {
    const size_t slash = stem.rfind('/');
    folder = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    name = slash == std::string::npos ? stem : stem.substr(slash + 1);
}

bool runHasEnded(pid_t pid) {
    return pid != getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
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

UniqueFile::~UniqueFile() {
    discard();
}

UniqueFile::UniqueFile(UniqueFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

UniqueFile& UniqueFile::operator=(UniqueFile&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

void UniqueFile::discard() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
}

void UniqueFile::setMode(mode_t mode) const {
    if (fd_ >= 0) ::fchmod(fd_, mode & 07777);
}

bool UniqueFile::commitOver(std::string_view bytes, const std::string& target,
                            const std::function<bool()>& mayReplace) {
    if (fd_ >= 0 && !writeAll(fd_, bytes)) {
        const int why = errno;
        discard();
        errno = why;
        return false;
    }
    return commitWritten(target, mayReplace);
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

UniqueFile createUniqueFile(const std::string& stem, mode_t mode) {
    std::random_device source;
    std::uniform_int_distribution<size_t> pick(0, sizeof kRandomCharacters - 2);
    const std::string prefix = stem + "." + std::to_string(getpid()) + ".";
    UniqueFile file;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = prefix;
        for (size_t i = 0; i < kRandomLength; ++i) path.push_back(kRandomCharacters[pick(source)]);
        // O_EXCL also refuses a link standing at the name.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            // A umask that takes the owner's own access away would make a
            // file its owner cannot read back.
            ::fchmod(fd, (mode & ~currentUmask() & 07777) | S_IRUSR | S_IWUSR);
            file.fd_ = fd;
            file.path_ = std::move(path);
            return file;
        }
        if (errno != EEXIST) break;
    }
    return file;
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

UniqueFile createReplacementOf(const std::string& target) {
    const std::string stem = target + ".tmp";
    removeLeftUniqueFiles(stem);
    UniqueFile file = createUniqueFile(stem);
    struct stat existing {};
    if (file.isOpen() && ::stat(target.c_str(), &existing) == 0) file.setMode(existing.st_mode);
    return file;
}

bool isUniqueFileName(const std::string& name, const std::string& stemName, pid_t& pid) {
    if (name.size() <= stemName.size() + 1 || name.compare(0, stemName.size(), stemName) != 0 ||
        name[stemName.size()] != '.')
        return false;
    const std::string rest = name.substr(stemName.size() + 1);
    const size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || dot > 10 || rest.size() - dot - 1 != kRandomLength)
        return false;
    uint64_t value = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return false;
        value = value * 10 + uint64_t(rest[i] - '0');
    }
    for (size_t i = dot + 1; i < rest.size(); ++i)
        if (!isRandomCharacter(rest[i])) return false;
    if (value == 0 || value > uint64_t(INT32_MAX)) return false;
    pid = pid_t(value);
    return true;
}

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
