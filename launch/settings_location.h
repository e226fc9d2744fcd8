// Where the settings file lives. The program keeps it beside its own file;
// an installed copy, or one in a folder the user cannot write, keeps it in
// the user's configuration folder instead.
#pragma once

#include <optional>
#include <string>

namespace launch {

struct SettingsLocation {
    // The settings file the program is given.
    std::string file;
    // One line for stderr when the settings cannot be kept anywhere; the run
    // goes on and reads what it can.
    std::string warning;
};

// In this order: the file named with --settings; yulmr.INI beside the
// program, when that folder (and the file, if there is one) can be written
// and the program is not an installed copy; yulmr.INI in
// $XDG_CONFIG_HOME/yulemere (~/.config/yulemere when unset or empty), the
// folder created when needed. programFile is the program's own canonical
// path ("" when unknown); an installed copy has its manual at
// installedManual, relative to the program's folder.
SettingsLocation chooseSettingsLocation(const std::string& programFile,
                                        const std::optional<std::string>& namedFile,
                                        const std::string& installedManual);

}  // namespace launch
