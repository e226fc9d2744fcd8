// What every native entry does once it has its options: the settings file
// chosen, the host made, the PC set up and the program started on it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/recorder/recording.h"
#include "launch/host_options.h"
#include "launch/settings_location.h"
#include "pc/host.h"
#include "settings/setting_values.h"

namespace launch {

// Takes the port's options out of argv into options, with what every entry
// does before a run: a refusal (status 2), --help and --version (status
// 0), each ignored argument named on stderr. The status to end with, or
// nothing when the run is to go on.
std::optional<int> readOptions(int argc, char** argv, HostOptions& options);

// The headless host of options, recording into recording when there is one,
// its end check given to the program.
std::unique_ptr<pc::Host> makeHeadlessHost(const HostOptions& options, hosts::Recording* recording);

// The settings file of this run, its warning said on stderr.
SettingsLocation settingsLocationOfRun(const std::string& programFile, const HostOptions& options,
                                       const std::string& fileName, const InstalledCopy& installed);

// Sets up the machine on host and runs the program with the run's
// arguments, the defaults ahead of the run's own --set values. A
// screensaver run starts without the title screen, with a seed of its own.
// Never returns.
[[noreturn]] void runOnHost(pc::Host& host, const HostOptions& options,
                            const SettingsLocation& location,
                            std::vector<settings::SettingValue> defaults, bool screensaverRun);

}  // namespace launch
