/*
 * Holds the steps an entry takes from its arguments to the running program. readOptions comes
 * first, since the other functions work from the options it fills and its status may end the
 * process at once. The settings location and the host are then made separately and meet in
 * runOnHost, which builds the machine around the host and hands over to the program.
 */
#include "launch/program_start.h"

#include <cstdio>

#include "app/entry.h"
#include "app/exit_program.h"
#include "app/program.h"
#include "hosts/headless/headless_host.h"
#include "launch/common_options.h"
#include "launch/ignored_arguments.h"
#include "launch/machine_setup.h"
#include "launch/run_seed.h"
#include "pc/machine.h"
#include "settings/ini_file.h"

namespace launch {

std::optional<int> readOptions(int argc, char** argv, HostOptions& options) {
    std::string error;
    if (!takeHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "yulemere: %s\nTry 'yulemere --help' for the options.\n",
                     error.c_str());
        return 2;
    }
    // With both options given, help is printed and version is not.
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    for (const std::string& ignored : argumentsIgnored(options.programArguments))
        std::fprintf(stderr, "yulemere: ignored: %s\n", ignored.c_str());
    return std::nullopt;
}

std::unique_ptr<pc::Host> makeHeadlessHost(const HostOptions& options,
                                           hosts::Recording* recording) {
    auto headless = std::make_unique<hosts::HeadlessHost>(options.headlessOptions, recording);
    // The check keeps a plain pointer. Returning the unique_ptr moves ownership but not the host,
    // so the pointer holds for as long as the caller keeps the host.
    app::setEndCheck([h = headless.get()] { return h->finish(); });
    return headless;
}

SettingsLocation settingsLocationOfRun(const std::string& programFile, const HostOptions& options,
                                       const std::string& fileName,
                                       const InstalledCopy& installed) {
    SettingsLocation location =
        chooseSettingsLocation(programFile, options.settingsFile, fileName, installed);
    if (!location.warning.empty()) std::fprintf(stderr, "%s\n", location.warning.c_str());
    return location;
}

void runOnHost(pc::Host& host, const HostOptions& options, const SettingsLocation& location,
               std::vector<settings::SettingValue> defaults, bool screensaverRun) {
    // The run's own values are appended after the defaults: with a default for zoom and
    // "--set=zoom=90", the list holds both, 90 last.
    std::vector<settings::SettingValue> settingValues = std::move(defaults);
    settingValues.insert(settingValues.end(), options.settingValues.begin(),
                         options.settingValues.end());
    pc::Machine machine(host);
    pc::MachineScope scope(machine);
    host.attach(machine);
    setUpMachine(machine, options);
    // The seed and the title flag are set before runProgram, which gets neither as an argument.
    app::program.seed = runSeed(options.seed, screensaverRun);
    app::program.titleOffThisRun = screensaverRun;
    app::runProgram(settings::SettingsFilePath{location.file, location.writable},
                    options.programArguments, settingValues);
}

}  // namespace launch
