/*
 * Gives back argv0 unchanged when it contains a slash; otherwise resolves /proc/self/exe, and
 * falls back to argv0, or "" for null, when that fails.
 */
#include "launch/program_path.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace launch {

std::string ownPath(const char* argv0) {
    if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) return argv0;
    std::error_code error;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return argv0 != nullptr ? argv0 : "";
    return exe.string();
}

}  // namespace launch
