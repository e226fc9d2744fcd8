// Where the settings file lives. The program keeps it beside its own file;
// an installed copy, or one in a folder the user cannot write, keeps it in
// the user's configuration folder instead. A screensaver run keeps a file of
// its own there, so that it never changes how a desktop run starts.
#pragma once

#include <optional>
#include <string>

namespace launch {

struct SettingsLocation {
    // The settings file the program is given.
    std::string file;
    // False when the run may not write it: it is read, if it is there, and
    // left alone, and no file is made anywhere else.
    bool writable = true;
    // One line for stderr when the settings cannot be kept; the run goes on
    // and reads what it can.
    std::string warning;
};

// What tells an installed copy from a portable one.
struct InstalledCopy {
    // The folder the program was configured to be installed into: a
    // package's copy runs from there, whatever the package did to the rest.
    std::string programFolder;
    // Its manual from there, as cmake --install lays it out: a copy
    // installed into another prefix than the configured one has it.
    std::string manualFromProgram;
};

// Whether the program at programFile (its canonical path) is an installed
// copy rather than a portable one.
bool isInstalledCopy(const std::string& programFile, const InstalledCopy& installed);

// The user's home folder: HOME when it is absolute, else the account's; ""
// when neither is known.
std::string homeFolder();

// The settings file's name for a desktop run and for a screensaver run.
inline constexpr const char* kDesktopFileName = "yulmr.INI";
inline constexpr const char* kScreensaverFileName = "yulmr-screensaver.INI";

// In this order: the file named with --settings; fileName beside the
// program, when it is there or that folder can be written, and the program
// is not an installed copy; fileName in $XDG_CONFIG_HOME/yulemere
// (~/.config/yulemere when unset, empty or relative, and a relative HOME
// counts as unset), the folder created when needed. A file that is there but
// cannot be rewritten (it, or its folder, may not be written) is the one
// read, and nothing is written. programFile is the program's own canonical
// path ("" when unknown).
SettingsLocation chooseSettingsLocation(const std::string& programFile,
                                        const std::optional<std::string>& namedFile,
                                        const std::string& fileName,
                                        const InstalledCopy& installed);

}  // namespace launch
