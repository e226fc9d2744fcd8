// The window host of this build, as the launch code names it: SDL's on
// Linux, Windows' own on Windows. The one place that tells them apart.
#pragma once

#ifdef _WIN32
#include "hosts/windows/windows_options.h"
#else
#include "hosts/sdl/sdl_options.h"
#endif

namespace launch {

#ifdef _WIN32
using WindowOptions = hosts::WindowsOptions;
inline constexpr const cli::OptionTable<WindowOptions>& kWindowOptions = hosts::kWindowsOptions;
// Where the settings go when the program's folder cannot keep them.
inline constexpr const char* kUserSettingsFolder = "%APPDATA%\\Yulemere";
#else
using WindowOptions = hosts::SdlOptions;
inline constexpr const cli::OptionTable<WindowOptions>& kWindowOptions = hosts::kSdlOptions;
inline constexpr const char* kUserSettingsFolder = "~/.config/yulemere";
#endif

}  // namespace launch
