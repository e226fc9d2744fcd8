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

bool isThere(const fs::path& file) {
    return ::access(file.c_str(), F_OK) == 0;
}

// A folder the user may write to, and the file in it, if it exists: a
// rewrite makes a new file there and renames it over the old one.
bool canKeepFileIn(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK) != 0) return false;
    return !isThere(file) || ::access(file.c_str(), W_OK) == 0;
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
        if (::mkdir(made.c_str(), 0700) == 0) {
            ::chmod(made.c_str(), 0700);  // whatever the umask took away
        } else if (errno != EEXIST) {
            return false;
        }
    }
    struct stat status {};
    return ::stat(made.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string cannotKeep(const std::string& reason) {
    return "yulemere: the settings cannot be kept (" + reason +
           "): this run starts from the default settings and saves nothing";
}

// A file that is there but may not be rewritten: its settings are used.
SettingsLocation readOnly(const fs::path& file) {
    return {file.string(), false,
            "yulemere: the settings cannot be kept (" + file.string() +
                " cannot be rewritten): this run uses the settings it holds and saves nothing"};
}

// The file when the run may keep its settings there, or when it is there to
// be read; nothing otherwise.
std::optional<SettingsLocation> usable(const fs::path& file) {
    if (canKeepFileIn(file)) return SettingsLocation{file.string(), true, ""};
    if (isThere(file)) return readOnly(file);
    return std::nullopt;
}

}  // namespace

bool isInstalledCopy(const std::string& programFile, const InstalledCopy& installed) {
    return !programFile.empty() && installedCopy(fs::path(programFile).parent_path(), installed);
}

std::string homeFolder() {
    // A relative HOME would put the settings below the current folder.
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return home;
    const passwd* account = ::getpwuid(::getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

SettingsLocation chooseSettingsLocation(const std::string& programFile,
                                        const std::optional<std::string>& namedFile,
                                        const std::string& fileName,
                                        const InstalledCopy& installed) {
    if (namedFile) {
        if (std::optional<SettingsLocation> named = usable(*namedFile)) return *named;
        return {*namedFile, false, cannotKeep(*namedFile + " cannot be written")};
    }

    std::string places;
    if (!programFile.empty()) {
        const fs::path folder = fs::path(programFile).parent_path();
        const fs::path besideProgram = folder / fileName;
        if (!installedCopy(folder, installed)) {
            if (std::optional<SettingsLocation> beside = usable(besideProgram)) return *beside;
            places = folder.string();
        }
    }

    if (const std::optional<ConfigFolder> config = configFolder()) {
        const fs::path folder = config->existing / config->toMake;
        const fs::path file = folder / fileName;
        if (makeFolders(*config))
            if (std::optional<SettingsLocation> inConfig = usable(file)) return *inConfig;
        places += (places.empty() ? "" : " and ") + folder.string();
        return {file.string(), false, cannotKeep(places + " cannot be written")};
    }
    // Not even a home folder: no file is read or written.
    return {"", false, cannotKeep("no folder for them is known")};
}

}  // namespace launch
