// The program's name and version as its screens show it.
#pragma once

namespace settings {

inline constexpr const char* kProgramTitle = "Yulemere 2.3";

}  // namespace settings
