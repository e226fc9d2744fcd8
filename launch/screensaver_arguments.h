// The command line Windows gives a screensaver (yulemere.scr), read: what
// to do and, for a preview or the settings dialog, the window it belongs
// to. Windows writes "/s", "/p 1234", "/p:1234", "/c:1234", "/a 1234" or
// nothing, in either case, sometimes with "-" for "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace launch {

struct ScreensaverArguments {
    enum class Mode {
        Settings,     // no argument, or /c: the settings dialog
        Screensaver,  // /s: the picture over every monitor
        Preview,      // /p HWND: inside the window Windows' dialog gives
        SetPassword,  // /a: Windows 95's password; nothing to do
    };
    Mode mode = Mode::Settings;
    uintptr_t window = 0;  // the HWND given with /p or /c (0: none)
    // What follows: options of the program (--seed, --settings, ...).
    std::vector<std::string> rest;
};

// The arguments after the program's name. False, with why, when they are
// none of Windows' forms (a /p without its window, an unknown letter).
bool readScreensaverArguments(const std::vector<std::string>& arguments, ScreensaverArguments& read,
                              std::string& why);

}  // namespace launch
