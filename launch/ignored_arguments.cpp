/*
 * Copies out, in their order, the arguments app::isSwitch does not accept, leaving the given list
 * as it was.
 */
#include "launch/ignored_arguments.h"

#include "app/switches.h"

namespace launch {

std::vector<std::string> argumentsIgnored(const std::vector<char*>& programArguments) {
    std::vector<std::string> ignored;
    for (const char* argument : programArguments)
        if (!app::isSwitch(argument)) ignored.emplace_back(argument);
    return ignored;
}

}  // namespace launch
