/*
 * Converts the wide arguments in order, and gives stdout and stderr the parent's console when
 * standard output has no handle.
 */
#include <windows.h>

#include <cstdio>

#include "launch/windows_entry.h"
#include "pc/windows_calls.h"

namespace launch {

std::vector<std::string> utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> texts;
    for (int i = 0; i < argc; ++i) texts.push_back(pc::narrow(argv[i]));
    return texts;
}

void useParentConsole() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // Attaching alone leaves the C streams unconnected, so both are reopened.
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

}  // namespace launch
