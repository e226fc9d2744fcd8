// Where the program's own file is: its settings file may live beside it.
#pragma once

#include <string>

namespace launch {

// The canonical path of the running executable, every link resolved, however
// the program was started (by a path, through a link or through PATH); ""
// when the system cannot tell.
std::string ownPath();

}  // namespace launch
