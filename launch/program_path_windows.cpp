/*
 * Asks Windows for the executable's path, resolves it and returns it as the program's text.
 */
#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "launch/program_path.h"
#include "launch/settings_folders.h"

namespace launch {

std::string ownPath() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (length == 0) return "";
        // A path that does not fit is cut and its length equals the buffer's size, so the buffer
        // doubles, 260 to 520 and on, until the length is smaller.
        if (length < name.size()) break;
        name.resize(name.size() * 2);
    }
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::canonical(name.data(), error);
    return error ? std::string() : pathText(exe);
}

}  // namespace launch
