#include "launch/host_options.h"

#include <string_view>

#include "app/scene_startup.h"
#include "cli/option_parsing.h"
#include "launch/common_options.h"
#include "settings/program_title.h"
#include "settings/title_screen.h"

namespace launch {

namespace {

constexpr const char* kUsageHead =
    "Usage: yulemere [SWITCH...] [OPTION...]\n"
    "A 3D evergreen at night, with blinking lights and falling snow.\n"
    "\n"
    "Switches (not case-sensitive; a third character 0 turns a switch off, as in -T0):\n"
    "  -Fn               the frame rate the snow adapts to, n from 5 to 60\n"
    "  -T                show the opening title screen\n"
    "  -M                end the run when the mouse moves or a button is held\n"
    "  -P                end the run on traffic at a serial port\n"
    "  -U                the viewer rises and sinks while orbiting\n"
    "  -A                automatic orbiting\n"
    "  -C                automatic changes of the lights\n"
    "  -TEST             with -P: print the serial port table and end\n"
    "The switches are saved in the settings file yulmr.INI: beside the program when\n"
    "its folder can be written, else in ~/.config/yulemere (see the manual).\n"
    "\n"
    "Options:\n"
    "  --headless        run without a window or sound, on a virtual clock\n"
    "  --ports=A,B,C,D   serial base addresses of COM1-COM4 in hexadecimal\n"
    "                    (default 3f8,2f8,0,0; 0: no port)\n"
    "  --date=YYYY-MM-DD the date the program reads\n"
    "  --seed=N          seed the random numbers with N instead of the clock's seconds\n"
    "  --settings=FILE   keep the settings in FILE\n"
    "  --help            print this text\n"
    "  --version         print the version\n"
    "\n"
    "Window options:\n";

constexpr const char* kUsageHeadless = "\nHeadless options (with --headless):\n";

constexpr std::string_view kSettingsOption = "--settings=";

}  // namespace

using cli::OptionResult;

bool takeHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    std::string firstHeadlessOption, firstWindowOption;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("--")) {
            options.programArguments.push_back(argv[i]);
            continue;
        }
        if (arg.starts_with(kSettingsOption)) {
            options.settingsFile = std::string(arg.substr(kSettingsOption.size()));
            if (options.settingsFile->empty()) {
                error = "--settings needs a file name: " + std::string(arg);
                return false;
            }
            continue;
        }
        OptionResult common = takeCommonOption(arg, options, error);
        if (common == OptionResult::Invalid) return false;
        if (common == OptionResult::Taken) continue;

        OptionResult headless = hosts::parseHeadlessOption(arg, options.headlessOptions, error);
        if (headless == OptionResult::Invalid) return false;
        if (headless == OptionResult::Taken) {
            if (firstHeadlessOption.empty()) firstHeadlessOption = arg;
            continue;
        }
        OptionResult window = hosts::parseSdlOption(arg, options.sdlOptions, error);
        if (window == OptionResult::NeedsValue) {
            // The value as the next argument ("--window-id 0x400007"), as
            // XScreenSaver's hacks take it; the next argument, whatever it
            // is, is taken as the value, so a switch there is refused, not lost.
            if (i + 1 == argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            std::string joined = std::string(arg) + "=" + argv[++i];
            window = hosts::parseSdlOption(joined, options.sdlOptions, error);
        }
        if (window == OptionResult::Invalid) return false;
        if (window == OptionResult::Taken) {
            if (firstWindowOption.empty()) firstWindowOption = arg;
            continue;
        }
        error = "unknown option " + std::string(arg);
        return false;
    }
    if (options.help || options.version) return true;
    if (!options.headless && !firstHeadlessOption.empty()) {
        error = firstHeadlessOption + " is an option of the headless host: add --headless";
        return false;
    }
    if (options.headless && !firstWindowOption.empty()) {
        error = firstWindowOption + " is an option of the window, not of --headless";
        return false;
    }
    return true;
}

std::string usageText() {
    return std::string(kUsageHead) + hosts::kSdlOptionsUsage + kUsageHeadless +
           hosts::kHeadlessOptionsUsage;
}

// The same name, version and ownership as the title screen shows.
std::string versionText() {
    using settings::TitleScreen;
    return std::string("yulemere " YULEMERE_VERSION ", the Linux port of ") +
           settings::kProgramTitle + "\n" + app::ownershipLine() + "\n" +
           TitleScreen::kSecondOwnershipLine + "; there is NO WARRANTY.\n";
}

}  // namespace launch
