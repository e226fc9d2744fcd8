// The program's drawing regions, entries of the GraphicsContext's viewport
// table: scene start-up defines them, the main loop and the help screen
// switch between them.
#pragma once

#include <cstdint>

namespace device {

// The whole screen: the scene, normally.
inline constexpr int16_t kSceneViewport = 1;
// The band from the top down to kHelpSceneBottom that the scene keeps while
// the help screen fills the lower part.
inline constexpr int16_t kHelpSceneViewport = 3;
inline constexpr int16_t kHelpSceneBottom = 230;

}  // namespace device
