// The options that every host takes, one row each in common_options.cpp's
// table. The web build takes those its kPageOptions names.
#pragma once

#include <string>

#include "cli/option_parsing.h"
#include "launch/host_options.h"

namespace launch {

extern const cli::OptionTable<HostOptions> kCommonOptions;

// The usage text's list of the settings --set takes: each key, the values
// it takes and its label.
std::string settingsUsage();

// What --version prints, the same in the web build.
std::string versionText();

}  // namespace launch
