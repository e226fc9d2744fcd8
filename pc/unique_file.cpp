/*
 * Creates files under fresh names of the form stem.pid.random and puts their finished contents
 * over a target. createReplacementOf opens such a file next to the target; commitOver then writes
 * the bytes and leaves the last step to commitWritten. isUniqueFileName parses the same form, so a
 * change to the names built in createUniqueFile must be matched there.
 */
#include "pc/unique_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <utility>

#include "pc/unique_file_system.h"

namespace pc {

namespace {

constexpr size_t kRandomLength = 6;
constexpr char kRandomCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kAttempts = 100;

bool isRandomCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// The slash stays with the folder: "a/b.tmp" gives "a/" and "b.tmp", and a stem without a slash
// gives an empty folder.
void unique_file::splitStem(const std::string& stem, std::string& folder, std::string& name) {
    const size_t slash = stem.rfind('/');
    folder = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    name = slash == std::string::npos ? stem : stem.substr(slash + 1);
}

UniqueFile::~UniqueFile() {
    discard();
}

// The source is left with -1, so one object at a time holds the descriptor.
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

bool UniqueFile::commitOver(std::string_view bytes, const std::string& target,
                            const std::function<bool()>& mayReplace) {
    if (fd_ >= 0 && !unique_file::writeAll(fd_, bytes)) {
        // discard() may make calls that change errno, so the cause of the failed write is kept for
        // the caller.
        const int why = errno;
        discard();
        errno = why;
        return false;
    }
    return commitWritten(target, mayReplace);
}

UniqueFile createUniqueFile(const std::string& stem, mode_t mode) {
    std::random_device source;
    // The bounds are inclusive: 62 characters and the terminating NUL make a size of 63, so the
    // last index is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof kRandomCharacters - 2);
    const std::string prefix = stem + "." + std::to_string(unique_file::ownPid()) + ".";
    UniqueFile file;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = prefix;
        for (size_t i = 0; i < kRandomLength; ++i) path.push_back(kRandomCharacters[pick(source)]);
        const int fd = unique_file::createExclusively(path, mode);
        if (fd >= 0) {
            file.fd_ = fd;
            file.path_ = std::move(path);
            return file;
        }
        // Only a name already taken is worth another draw; any other error ends the loop and the
        // file returned is not open.
        if (errno != EEXIST) break;
    }
    return file;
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
    // At most ten digits, so value cannot overflow 64 bits before the range check. "123.Ab3dE9"
    // has its dot at 3, leaving 10 - 3 - 1 = 6 random characters.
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

}  // namespace pc
