#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "launch/settings_folders.h"
#include "launch/settings_location.h"

namespace launch {

namespace fs = std::filesystem;

std::string pathText(const fs::path& path) {
    return path.string();
}

fs::path pathOf(const std::string& text) {
    return fs::path(text);
}

bool isThere(const fs::path& file) {
    return ::access(file.c_str(), F_OK) == 0;
}

bool canKeepFileIn(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK) != 0) return false;
    return !isThere(file) || ::access(file.c_str(), W_OK) == 0;
}

// The program's folder in the user's configuration folder; a relative
// XDG_CONFIG_HOME counts as unset. The home folder itself is never made.
std::optional<ConfigFolder> configFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg == '/')
        return ConfigFolder{"/", fs::path(xdg).relative_path() / "yulemere"};
    const std::string home = homeFolder();
    if (home.empty()) return std::nullopt;
    return ConfigFolder{home, fs::path(".config") / "yulemere"};
}

// Each missing folder is made for the user alone, as the configuration
// folders of a user are.
bool makeFolders(const ConfigFolder& folder) {
    fs::path made = folder.existing;
    for (const fs::path& part : folder.toMake) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) == 0) {
            ::chmod(made.c_str(), 0700);  // whatever the umask took away
        } else if (errno != EEXIST) {
            return false;
        }
    }
    struct stat status {};
    return ::stat(made.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string homeFolder() {
    // A relative HOME would put the settings below the current folder.
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return home;
    const passwd* account = ::getpwuid(::getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

}  // namespace launch
