// The page's entry: the arguments come from the page's address (see
// hosts/web/index.html), the program runs on the web host, its directory
// kept in the browser's storage.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/entry.h"
#include "app/exit_program.h"
#include "app/program.h"
#include "cli/option_parsing.h"
#include "hosts/web/web_host.h"
#include "launch/common_options.h"
#include "launch/host_options.h"
#include "launch/ignored_arguments.h"
#include "launch/machine_setup.h"
#include "launch/settings_location.h"
#include "pc/machine.h"
#include "settings/help_screen.h"
#include "settings/ini_file.h"
#include "settings/setting_controls.h"
#include "settings/setting_values.h"

namespace {

// The program's folder in the page's file system; its settings file is kept
// there.
constexpr std::string_view kProgramDirectory = "/yulemere";
const std::string kSettingsFile = std::string(kProgramDirectory) + "/" + launch::kDesktopFileName;

constexpr const char* kUsage =
    "Usage: index.html?SWITCH&...&OPTION&...\n"
    "The address gives the program's arguments, separated by &, as in\n"
    "index.html?-T0&-C0&--seed=1. The switches are those of the program (-Fn -T -M\n"
    "-P -U -A -C -TEST); the options are --ports=A,B,C,D, --date=YYYY-MM-DD,\n"
    "--seed=N, --set=KEY=VALUE, --help and --version, as on Linux.\n\n";

// The common options the page takes, those its usage text names: the page
// has one host, keeps its settings file itself and knows no screensaver.
constexpr std::string_view kPageOptions[] = {"ports", "date", "seed", "set", "help", "version"};

bool takeOptions(int argc, char** argv, launch::HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::optional<cli::OptionArgument> option = cli::splitOption(argv[i]);
        if (!option) {
            options.programArguments.push_back(argv[i]);
            continue;
        }
        const bool onThePage = std::find(std::begin(kPageOptions), std::end(kPageOptions),
                                         option->name) != std::end(kPageOptions);
        cli::OptionResult taken =
            onThePage ? cli::takeOption(launch::kCommonOptions, *option, options, error, true)
                      : cli::OptionResult::NotOurs;
        if (taken == cli::OptionResult::Invalid) return false;
        if (taken == cli::OptionResult::NotOurs) {
            error = cli::optionError(option->name, {"unknown option", std::nullopt});
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// The host of the run, for the page's pagehide.
hosts::WebHost* pageHost = nullptr;

}  // namespace

// The page is going away (a reload, a closed tab, another address): the run
// cannot go on, so its orderly end's saving is done now, and stored before
// the page goes. Called by the page, synchronously, in its pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void yulemere_page_hidden() {
    app::keepWhatTheEndKeeps();
    if (pageHost != nullptr) pageHost->storeNow();
}

// The value the page's form shows for its index-th setting: the run's, or
// the default before the run has its settings.
extern "C" EMSCRIPTEN_KEEPALIVE int yulemere_setting_value(int index) {
    if (index < 0 || size_t(index) >= settings::kControls.size()) return 0;
    const settings::Control& control = settings::kControls[size_t(index)];
    if (app::program.settings == nullptr) return control.defaultValue;
    return settings::fieldValue(*app::program.settings, control.key);
}

// The page's form changed its index-th setting: the value goes through the
// bounds --set keeps (a refusal is printed, 1 returned), then the run's end
// is kept as when the page goes away, with the new value among its changes,
// and stored; the page then starts the run again. 0 when it is kept.
extern "C" EMSCRIPTEN_KEEPALIVE int yulemere_change_setting(int index, int value) {
    if (index < 0 || size_t(index) >= settings::kControls.size() ||
        app::program.settings == nullptr)
        return 1;
    const settings::Control& control = settings::kControls[size_t(index)];
    const std::string text =
        std::string(control.name) + "=" +
        (control.kind == settings::ControlKind::Checkbox ? (value != 0 ? "y" : "n")
                                                         : std::to_string(value));
    auto parsed = settings::parseSettingValue(text);
    if (const std::string* refused = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "yulemere: %s\n", refused->c_str());
        return 1;
    }
    settings::assign(*app::program.settings, std::get<settings::SettingValue>(parsed));
    app::keepWhatTheEndKeeps();
    if (pageHost != nullptr) pageHost->storeNow();
    return 0;
}

// The page is shown again from the browser's back-forward cache: the run
// goes on where it stood.
extern "C" EMSCRIPTEN_KEEPALIVE void yulemere_page_shown_again() {
    app::goOnAfterKeeping();
    if (pageHost != nullptr) pageHost->storeNow();
}

int main(int argc, char** argv) {
    launch::HostOptions options;
    std::string error;
    if (!takeOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "yulemere: %s\n", error.c_str());
        return 2;
    }
    if (options.help || options.version) {
        const std::string text =
            options.help ? kUsage + launch::settingsUsage() : launch::versionText();
        std::fputs(text.c_str(), stdout);
        return 0;
    }

    for (const std::string& ignored : launch::argumentsIgnored(options.programArguments))
        std::fprintf(stderr, "yulemere: ignored: %s\n", ignored.c_str());

    hosts::WebHost host{std::string(kProgramDirectory)};
    pageHost = &host;
    app::setEndCheck([&host] { return host.finish(); });
    pc::Machine machine(host);
    pc::MachineScope scope(machine);
    host.attach(machine);
    // The page's controls: the commands as the help screen groups them.
    for (const settings::HelpGroup& group : settings::keyboardHelpGroups())
        for (const settings::HelpRow* row = group.rows; row->key != nullptr; ++row)
            if (row->key[0] != '\0') host.offerCommand(group.name, row->key, row->description);
    // The page's settings form: the settings dialogs' list.
    for (size_t i = 0; i < settings::kControls.size(); ++i) {
        const settings::Control& control = settings::kControls[i];
        host.offerSetting(int(i), std::string(control.name).c_str(),
                          std::string(control.label).c_str(),
                          control.kind == settings::ControlKind::Checkbox, control.range.min,
                          control.range.max, control.defaultValue);
    }
    launch::setUpMachine(machine, options);
    app::program.seed = options.seed;
    app::runProgram(settings::SettingsFilePath{kSettingsFile}, options.programArguments,
                    options.settingValues);
}
