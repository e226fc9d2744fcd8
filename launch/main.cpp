// The process entry: the port's own options choose the host and set up the
// PC, then the program runs on it with its own arguments.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_program.h"
#include "hosts/recorder/recording.h"
#include "hosts/sdl/sdl_host.h"
#include "launch/host_options.h"
#include "launch/program_path.h"
#include "launch/program_start.h"
#include "launch/screensaver_run.h"
#include "launch/settings_location.h"
#include "launch/xscreensaver_list.h"
#include "pc/end_signals.h"

namespace {

// The end signals are caught before every library's own start-up and long
// before main, so that one that comes while the process is still being
// loaded ends the run in order too.
extern "C" void catchEndSignalsAtLoad(int, char**, char**) {
    pc::catchEndSignals();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const atLoad)(int, char**,
                                                                   char**) = catchEndSignalsAtLoad;

}  // namespace

int main(int argc, char** argv) {
    launch::HostOptions options;
    if (const std::optional<int> status = launch::readOptions(argc, argv, options)) return *status;
    std::string error;

    const std::string programFile = launch::ownPath();
    const launch::InstalledCopy installed{YULEMERE_INSTALLED_PROGRAM_FOLDER,
                                          YULEMERE_MANUAL_FROM_PROGRAM};
    if (options.addToXScreenSaver) {
        const launch::ListingOutcome outcome = launch::addToUsersXScreenSaver(
            programFile, launch::isInstalledCopy(programFile, installed));
        std::fprintf(outcome.failed ? stderr : stdout, "yulemere: %s%s\n",
                     outcome.failed ? "--add-to-xscreensaver: " : "", outcome.message.c_str());
        return outcome.failed ? 1 : 0;
    }

    // A screensaver run keeps a settings file of its own and takes the
    // settings of XScreenSaver's dialog from its command line alone.
    const bool screensaverRun = !options.headless && options.windowOptions.inForeignWindow();
    const launch::SettingsLocation location = launch::settingsLocationOfRun(
        programFile, options,
        screensaverRun ? launch::kScreensaverFileName : launch::kDesktopFileName, installed);

    // The clip's file is made before the run: a path that cannot be
    // written is refused before anything is shown. The headless run waits
    // for its encoder, so that the same options give the same clip; a
    // window keeps its pace.
    std::unique_ptr<hosts::Recording> recording;
    if (options.recordOptions.file) {
        using WhenBehind = hosts::Recording::WhenBehind;
        recording = hosts::Recording::start(
            options.recordOptions, options.headless ? WhenBehind::Wait : WhenBehind::Skip, error);
        if (!recording) {
            std::fprintf(stderr, "yulemere: %s\n", error.c_str());
            return 1;
        }
    }
    std::unique_ptr<pc::Host> host;
    if (options.headless) {
        host = launch::makeHeadlessHost(options, recording.get());
    } else {
        auto window = std::make_unique<hosts::SdlHost>(options.windowOptions, recording.get());
        app::setEndCheck([w = window.get()] { return w->finish(); });
        if (!window->openError().empty())
            std::fprintf(stderr, "yulemere: %s\n", window->openError().c_str());
        host = std::move(window);
    }
    launch::runOnHost(
        *host, options, location,
        screensaverRun ? launch::screensaverDefaults() : std::vector<settings::SettingValue>{},
        screensaverRun);
}
