// The options of this port, which begin with "--": they choose the host and
// set up the PC (serial table, date, random seed) and are taken out of the
// command line before the program reads its own switches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/headless_options.h"
#include "hosts/recorder/record_options.h"
#include "launch/window_host.h"
#include "pc/bios_clock.h"
#include "settings/setting_values.h"

namespace launch {

struct HostOptions {
    // Base addresses of COM1 to COM4 in the BIOS data area (0: no port).
    std::array<uint16_t, 4> serialBases{0x3F8, 0x2F8, 0, 0};
    std::optional<pc::CalendarDay> date;      // --date: the date the program reads
    std::optional<uint32_t> seed;             // --seed: in place of the clock's seconds
    std::optional<std::string> settingsFile;  // --settings: the settings file named outright
    bool addToXScreenSaver = false;  // --add-to-xscreensaver: into ~/.xscreensaver, and end
    std::vector<settings::SettingValue> settingValues;  // --set, in their order
    bool help = false;
    bool version = false;
    bool headless = false;
    hosts::HeadlessOptions headlessOptions;
    WindowOptions windowOptions;
    hosts::RecordOptions recordOptions;  // --record, --record-size: either host
    // The program's own arguments, in order, without the options above.
    std::vector<char*> programArguments;
};

// Takes the "--" options out of argv[1..argc-1], and the forms that
// screen-saver hacks and X programs take with one dash: -root, -window-id ID
// (or =ID) and -h or -help, none of which is a switch of the program. False,
// with a message for the user in error, when an option is unknown, malformed
// or belongs to the host that was not chosen.
bool takeHostOptions(int argc, char** argv, HostOptions& options, std::string& error);

// What --help prints.
std::string usageText();

}  // namespace launch
