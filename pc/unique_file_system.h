// The system's part of pc/unique_file.h, one version a system
// (unique_file_posix.cpp, unique_file_windows.cpp): the name rule and the
// attempts are the same everywhere.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace pc::unique_file {

pid_t ownPid();

// The folder of stem ("" for the current one) and its last part.
void splitStem(const std::string& stem, std::string& folder, std::string& name);

// Writes all of bytes to fd; false with errno on failure.
bool writeAll(int fd, std::string_view bytes);

// Creates the file at path for writing, exclusively and never through a
// link, readable and writable by its owner at least: its descriptor, or -1
// with errno (EEXIST when something stands there).
int createExclusively(const std::string& path, mode_t mode);

}  // namespace pc::unique_file
