// The system's part of the settings location's rule (settings_location.h):
// paths as the program's text, what may be written, and the user's folder
// for the program's settings. One version a system
// (settings_folders_posix.cpp, settings_folders_windows.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace launch {

// The program's UTF-8 text of a path and back. Windows' paths are given
// with '/' between their parts, as the program splits them.
std::string pathText(const std::filesystem::path& path);
std::filesystem::path pathOf(const std::string& text);

bool isThere(const std::filesystem::path& file);

// A folder the user may write to, and the file in it, if it exists: a
// rewrite makes a new file there and renames it over the old one.
bool canKeepFileIn(const std::filesystem::path& file);

// A folder of the user's to make, below one that must be there already.
struct ConfigFolder {
    std::filesystem::path existing;
    std::filesystem::path toMake;
};

// The program's folder among the user's settings: on Linux in
// $XDG_CONFIG_HOME (a relative one counts as unset), else ~/.config; on
// Windows in %APPDATA%. The folder above it is never made.
std::optional<ConfigFolder> configFolder();

// Makes each missing folder, for the user alone; whether the folder is
// there then.
bool makeFolders(const ConfigFolder& folder);

}  // namespace launch
