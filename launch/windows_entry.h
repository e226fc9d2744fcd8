// What the two Windows entries (yulemere.exe, yulemere.scr) share: their
// wide command line as the program's UTF-8, and the console they were
// started from for their text.
#pragma once

#include <string>
#include <vector>

namespace launch {

// argv as UTF-8 strings, the program's name first.
std::vector<std::string> utf8Arguments(int argc, wchar_t** argv);

// A program of Windows' GUI subsystem starts without a console: its text
// goes to the console it was started from, when there is one, unless its
// output was redirected.
void useParentConsole();

}  // namespace launch
