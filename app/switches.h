// The program's command-line switches: -F, -T, -M, -P, -U, -A, -C and -TEST.
#pragma once

#include <string_view>
#include <vector>

#include "app/run_state.h"
#include "settings/settings.h"

namespace app {

// Reads the arguments in order, each first converted to upper case in place.
// An argument matches a switch when its first two characters equal it (-TEST:
// the whole argument), may match several, and a later one overrides an
// earlier one; arguments that match nothing are ignored. Returns whether the
// port dump (-TEST) was asked for.
bool readSwitches(const std::vector<char*>& arguments, settings::Settings& settings,
                  RunState& runState);

// Whether readSwitches would take the argument as one of the switches (in
// any case); it leaves the argument as it is.
bool isSwitch(std::string_view argument);

}  // namespace app
