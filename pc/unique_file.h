// Files that take another file's place in one step: each is created under a
// name of its own beside the file it will replace, stem.<pid>.<six letters or
// digits>, so that two runs at once never write the same file; the pid in the
// name tells a later run whether the file was left behind by a run that ended.
#pragma once

#include <sys/types.h>

#include <string>

namespace pc {

struct UniqueFile {
    int fd = -1;  // open for writing; -1 when no file could be created
    std::string path;
};

// Creates a new, empty file named stem.<pid>.<random>, exclusively and never
// through a link, with mode as the umask leaves it.
UniqueFile createUniqueFile(const std::string& stem, mode_t mode = 0666);

// Whether name (without its folder) is one that createUniqueFile gives for a
// stem whose last part is stemName; pid is the run that made it.
bool isUniqueFileName(const std::string& name, const std::string& stemName, pid_t& pid);

// Removes the regular files of stem's pattern whose run has ended. Only files
// of that pattern are touched, and none of a run that still exists.
void removeLeftUniqueFiles(const std::string& stem);

}  // namespace pc
