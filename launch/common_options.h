// The options that every host takes: --headless, --help, --version,
// --ports, --date and --seed.
#pragma once

#include <string>
#include <string_view>

#include "cli/option_parsing.h"
#include "launch/host_options.h"

namespace launch {

cli::OptionResult takeCommonOption(std::string_view arg, HostOptions& options, std::string& error);

}  // namespace launch
