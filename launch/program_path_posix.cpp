/*
 * Resolves /proc/self/exe, the kernel's link to the running executable; an error gives an empty
 * string.
 */
#include <filesystem>
#include <system_error>

#include "launch/program_path.h"

namespace launch {

std::string ownPath() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

}  // namespace launch
