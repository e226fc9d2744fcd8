// The process entry of yulemere.exe: the port's own options choose the host
// and set up the PC, then the program runs on it with its own arguments.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/windows/windows_host.h"
#include "launch/host_options.h"
#include "launch/program_path.h"
#include "launch/program_start.h"
#include "launch/settings_location.h"
#include "launch/windows_entry.h"
#include "pc/end_signals.h"

int wmain(int argc, wchar_t** wideArguments) {
    pc::catchEndSignals();
    launch::useParentConsole();
    // The program and the options take UTF-8, kept until the end: the
    // program never returns.
    static std::vector<std::string> texts = launch::utf8Arguments(argc, wideArguments);
    static std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    launch::HostOptions options;
    if (const std::optional<int> status = launch::readOptions(argc, argv.data(), options))
        return *status;
    std::string error;

    if (options.addToXScreenSaver) {
        std::fputs("yulemere: --add-to-xscreensaver: Windows has no XScreenSaver\n", stderr);
        return 1;
    }

    // The installer leaves its uninstaller beside an installed copy.
    const launch::InstalledCopy installed{"", "Uninstall.exe"};
    const launch::SettingsLocation location = launch::settingsLocationOfRun(
        launch::ownPath(), options, launch::kDesktopFileName, installed);
    // The Windows build has no encoder: --record is refused by the recorder
    // itself, naming the formats it lacks.
    std::unique_ptr<hosts::Recording> recording;
    if (options.recordOptions.file) {
        recording = hosts::Recording::start(options.recordOptions,
                                            hosts::Recording::WhenBehind::Wait, error);
        if (!recording) {
            std::fprintf(stderr, "yulemere: %s\n", error.c_str());
            return 1;
        }
    }
    std::unique_ptr<pc::Host> host;
    if (options.headless)
        host = launch::makeHeadlessHost(options, recording.get());
    else
        host = std::make_unique<hosts::WindowsHost>(options.windowOptions);
    launch::runOnHost(*host, options, location, {}, false);
}
