#include "launch/settings_location.h"

#include <filesystem>
#include <system_error>

#include "launch/settings_folders.h"

namespace launch {

namespace {

namespace fs = std::filesystem;

// Root may write to every folder: without this an installed program run by
// root would keep its settings among the installed programs.
bool installedCopy(const fs::path& programFolder, const InstalledCopy& installed) {
    std::error_code error;
    if (!installed.programFolder.empty()) {
        const fs::path configured = fs::weakly_canonical(pathOf(installed.programFolder), error);
        if (!error && configured == programFolder) return true;
    }
    return !installed.manualFromProgram.empty() &&
           fs::exists(programFolder / pathOf(installed.manualFromProgram), error);
}

std::string cannotKeep(const std::string& reason) {
    return "yulemere: the settings cannot be kept (" + reason +
           "): this run starts from the default settings and saves nothing";
}

// A file that is there but may not be rewritten: its settings are used.
SettingsLocation readOnly(const fs::path& file) {
    return {pathText(file), false,
            "yulemere: the settings cannot be kept (" + pathText(file) +
                " cannot be rewritten): this run uses the settings it holds and saves nothing"};
}

// The file when the run may keep its settings there, or when it is there to
// be read; nothing otherwise.
std::optional<SettingsLocation> usable(const fs::path& file) {
    if (canKeepFileIn(file)) return SettingsLocation{pathText(file), true, ""};
    if (isThere(file)) return readOnly(file);
    return std::nullopt;
}

}  // namespace

bool isInstalledCopy(const std::string& programFile, const InstalledCopy& installed) {
    return !programFile.empty() && installedCopy(pathOf(programFile).parent_path(), installed);
}

SettingsLocation chooseSettingsLocation(const std::string& programFile,
                                        const std::optional<std::string>& namedFile,
                                        const std::string& fileName,
                                        const InstalledCopy& installed) {
    if (namedFile) {
        if (std::optional<SettingsLocation> named = usable(pathOf(*namedFile))) return *named;
        return {*namedFile, false, cannotKeep(*namedFile + " cannot be written")};
    }

    std::string places;
    if (!programFile.empty()) {
        const fs::path folder = pathOf(programFile).parent_path();
        const fs::path besideProgram = folder / fileName;
        if (!installedCopy(folder, installed)) {
            if (std::optional<SettingsLocation> beside = usable(besideProgram)) return *beside;
            places = pathText(folder);
        }
    }

    if (const std::optional<ConfigFolder> config = configFolder()) {
        const fs::path folder = config->existing / config->toMake;
        const fs::path file = folder / fileName;
        if (makeFolders(*config))
            if (std::optional<SettingsLocation> inConfig = usable(file)) return *inConfig;
        places += (places.empty() ? "" : " and ") + pathText(folder);
        return {pathText(file), false, cannotKeep(places + " cannot be written")};
    }
    // Not even a home folder: no file is read or written.
    return {"", false, cannotKeep("no folder for them is known")};
}

}  // namespace launch
