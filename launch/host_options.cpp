/*
 * Sorts the command line in one pass: an argument is read as a "--" option, then as a one-dash
 * form, and what is neither is kept for the program. An option is offered to the common,
 * recording, headless and window tables in turn until one answers something other than NotOurs.
 * Checks that need several options wait until the pass is over, so their order on the line does
 * not matter. The help text lists the options from these same four tables.
 */
#include "launch/host_options.h"

#include <string_view>

#include "cli/option_parsing.h"
#include "launch/common_options.h"
#include "launch/settings_location.h"

namespace launch {

namespace {

// Ends in the middle of a sentence: usageText adds the desktop file's name, and the pieces below
// carry the sentence on around the other names.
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
    "Any other argument is ignored, and stderr names it. -root, -window-id ID, -h and\n"
    "-help, as screen-saver hacks take them, are --root, --window-id ID and --help.\n"
    "The switches are saved in the settings file ";
// After the settings files' names.
constexpr const char* kUsageScreensaverFile = " (a screensaver run keeps\n";
constexpr const char* kUsageSettings =
    "): beside the program when its folder can be written,\n"
    "else in ";
constexpr const char* kUsageOptions =
    " (see the manual).\n"
    "\n"
    "Options:\n";

// The one-dash forms and the options they stand for.
struct ClassicForm {
    // form is compared with its dash; option is the name without dashes, as the option tables are
    // asked for it.
    std::string_view form, option;
};
constexpr ClassicForm kClassicForms[] = {
    {"-root", "root"},
    {"-window-id", "window-id"},
    {"-h", "help"},
    {"-help", "help"},
};

// The part before "=" must equal a form exactly. In "-window-id=0x40" the "=" is at 10, so the
// name is "window-id" and the value "0x40". Without "=", equals is npos and the whole argument is
// compared; "-root=" gives an empty value, which is not the same as none.
std::optional<cli::OptionArgument> classicForm(std::string_view argument) {
    const size_t equals = argument.find('=');
    for (const ClassicForm& c : kClassicForms) {
        if (argument.substr(0, equals) != c.form) continue;
        if (equals == std::string_view::npos) return cli::OptionArgument{c.option, std::nullopt};
        return cli::OptionArgument{c.option, argument.substr(equals + 1)};
    }
    return std::nullopt;
}

}  // namespace

using cli::OptionResult;

// options is filled as the arguments are read, so after false it still holds whatever was taken
// before the refusal.
bool takeHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    std::string_view firstHeadlessOption, firstWindowOption;
    for (int i = 1; i < argc; ++i) {
        std::optional<cli::OptionArgument> option = cli::splitOption(argv[i]);
        if (!option) option = classicForm(argv[i]);
        if (!option) {
            // Only the pointer is kept, so the strings of argv must live as long as options.
            options.programArguments.push_back(argv[i]);
            continue;
        }
        // An option without "=" whose value is the next argument
        // ("--window-id 0x400007"), as XScreenSaver's hacks take it: the
        // next argument, whatever it is, is taken as the value, so a switch
        // there is refused, not lost.
        // So is a setting's value after "--set=KEY" ("--set=zoom 90"), as
        // XScreenSaver gives a slider's.
        auto take = [&](auto table, auto& into) {
            // The last parameter says that no argument follows. The ++i below counts on NeedsValue
            // not coming back then, because argv[argc] is no argument.
            OptionResult result = cli::takeOption(table, *option, into, error, i + 1 == argc);
            if (result != OptionResult::NeedsValue) return result;
            // "--set=zoom 90" becomes the value "zoom=90", and "--window-id 0x400007" the value
            // "0x400007". One branch runs, so i moves on by one and the loop does not meet the
            // value again as an argument.
            const std::string value =
                option->value ? std::string(*option->value) + "=" + argv[++i] : argv[++i];
            option->value = value;
            return cli::takeOption(table, *option, into, error);
        };
        OptionResult result = take(kCommonOptions, options);
        if (result == OptionResult::NotOurs)
            result = take(hosts::kRecordOptions, options.recordOptions);
        if (result == OptionResult::NotOurs) {
            result = take(hosts::kHeadlessOptions, options.headlessOptions);
            // The first name is enough: it is kept for the message, should the option turn out to
            // belong to the other host.
            if (result == OptionResult::Taken && firstHeadlessOption.empty())
                firstHeadlessOption = option->name;
        }
        if (result == OptionResult::NotOurs) {
            result = take(kWindowOptions, options.windowOptions);
            if (result == OptionResult::Taken && firstWindowOption.empty())
                firstWindowOption = option->name;
        }
        if (result == OptionResult::Invalid) return false;
        if (result == OptionResult::NotOurs) {
            error = cli::optionError(option->name, {"unknown option", std::nullopt});
            return false;
        }
    }
    // Help and version come before the checks of options against each other, but an unknown or
    // malformed option has already been refused in the loop.
    if (options.help || options.version) return true;
    if (std::optional<std::string> conflict = hosts::recordOptionsConflict(options.recordOptions)) {
        error = *conflict;
        return false;
    }
    // Tested after the loop because --headless may stand behind the options that need it.
    if (!options.headless && !firstHeadlessOption.empty()) {
        error = cli::optionError(firstHeadlessOption,
                                 {"an option of the headless host: add --headless", std::nullopt});
        return false;
    }
    if (options.headless && !firstWindowOption.empty()) {
        error = cli::optionError(firstWindowOption,
                                 {"an option of the window, not of --headless", std::nullopt});
        return false;
    }
    return true;
}

// The order of the pieces matters: the three names fall inside one sentence, between the texts
// that open and close its parenthesis.
std::string usageText() {
    return std::string(kUsageHead) + kDesktopFileName + kUsageScreensaverFile +
           kScreensaverFileName + kUsageSettings + kUserSettingsFolder + kUsageOptions +
           cli::usageLines(kCommonOptions) +
           "\nRecording options (in a window or with --headless):\n" +
           cli::usageLines(hosts::kRecordOptions) + "\nWindow options:\n" +
           cli::usageLines(kWindowOptions) + "\nHeadless options (with --headless):\n" +
           cli::usageLines(hosts::kHeadlessOptions) + hosts::kHeadlessMomentsUsage + "\n" +
           settingsUsage();
}
}  // namespace launch
