#include "launch/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace launch {

namespace {

namespace fs = std::filesystem;

// A folder the user may write to, and the file in it, if it exists.
bool canKeepFileIn(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK) != 0) return false;
    return ::access(file.c_str(), F_OK) != 0 || ::access(file.c_str(), W_OK) == 0;
}

// Root may write to every folder: without this an installed program run by
// root would keep its settings among the installed programs.
bool installedCopy(const fs::path& programFolder, const InstalledCopy& installed) {
    std::error_code error;
    if (!installed.programFolder.empty()) {
        const fs::path configured = fs::weakly_canonical(installed.programFolder, error);
        if (!error && configured == programFolder) return true;
    }
    return !installed.manualFromProgram.empty() &&
           fs::exists(programFolder / installed.manualFromProgram, error);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    const passwd* account = ::getpwuid(::getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

// A folder of the user's to make, below one that must be there already.
struct ConfigFolder {
    fs::path existing;
    fs::path toMake;
};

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
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat status {};
    return ::stat(made.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string cannotKeep(const std::string& reason) {
    return "yulemere: the settings cannot be kept (" + reason +
           "): this run starts from what it can read and saves nothing";
}

}  // namespace

SettingsLocation chooseSettingsLocation(const std::string& programFile,
                                        const std::optional<std::string>& namedFile,
                                        const std::string& fileName,
                                        const InstalledCopy& installed) {
    if (namedFile) {
        if (canKeepFileIn(*namedFile)) return {*namedFile, ""};
        return {*namedFile, cannotKeep(*namedFile + " cannot be written")};
    }

    std::string places;
    if (!programFile.empty()) {
        const fs::path folder = fs::path(programFile).parent_path();
        const fs::path besideProgram = folder / fileName;
        if (!installedCopy(folder, installed)) {
            if (canKeepFileIn(besideProgram)) return {besideProgram.string(), ""};
            places = folder.string();
        }
    }

    if (const std::optional<ConfigFolder> config = configFolder()) {
        const fs::path folder = config->existing / config->toMake;
        const fs::path file = folder / fileName;
        if (makeFolders(*config) && canKeepFileIn(file)) return {file.string(), ""};
        places += (places.empty() ? "" : " and ") + folder.string();
        return {file.string(), cannotKeep(places + " cannot be written")};
    }
    // Not even a home folder: no file is read or written.
    return {"", cannotKeep("no folder for them is known")};
}

}  // namespace launch
