// The program's arguments that are none of its switches: the program
// ignores them, as it always did, and the user is told which.
#pragma once

#include <string>
#include <vector>

namespace launch {

std::vector<std::string> argumentsIgnored(const std::vector<char*>& programArguments);

}  // namespace launch
