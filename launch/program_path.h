// Where the program's own file is: the settings file lives beside it.
#pragma once

#include <string>

namespace launch {

// argv[0] when it names a path (it holds a slash); otherwise, as when the
// program was found on PATH, the real path of the running executable.
std::string ownPath(const char* argv0);

}  // namespace launch
