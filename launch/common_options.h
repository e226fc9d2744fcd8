// The options that every host takes: --headless, --ports, --date, --seed,
// --settings, --add-to-xscreensaver, --help and --version. The web build
// takes them too, but for --headless, --settings and --add-to-xscreensaver.
#pragma once

#include <string>

#include "cli/option_parsing.h"
#include "launch/host_options.h"

namespace launch {

extern const cli::OptionTable<HostOptions> kCommonOptions;

// What --version prints, the same in the web build.
std::string versionText();

}  // namespace launch
