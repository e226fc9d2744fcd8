// The codes that the keyboard command map yields, one per frame at most, and
// that the command handlers act on.
#pragma once

#include <cstdint>

namespace app {

using Command = int16_t;

namespace command {
inline constexpr Command noCommand = -1;
inline constexpr Command quitProgram = -2;
inline constexpr Command addSnow = 1;
inline constexpr Command reduceSnow = 2;
inline constexpr Command snowFaster = 3;
inline constexpr Command snowSlower = 4;
inline constexpr Command newTree = 5;
inline constexpr Command newBulbColors = 6;
inline constexpr Command colorsMonoMixed = 7;
inline constexpr Command changeStarColor = 8;
inline constexpr Command treeStarOnOff = 9;
inline constexpr Command lightsOnOff = 10;
inline constexpr Command blinkingOnOff = 11;
inline constexpr Command moveDown = 12;
inline constexpr Command moveUp = 13;
inline constexpr Command moveCloser = 14;
inline constexpr Command moveFarther = 15;
inline constexpr Command zoomOut = 16;
inline constexpr Command zoomIn = 17;
inline constexpr Command lookUp = 18;
inline constexpr Command lookDown = 19;
inline constexpr Command fewerBranches = 20;
inline constexpr Command moreBranches = 21;
inline constexpr Command displaySettings = 22;
inline constexpr Command lessDelay = 23;
inline constexpr Command moreDelay = 24;
inline constexpr Command autoColorOnOff = 25;
inline constexpr Command helpWindow = 26;

// The settings panel, in place of a command, for the status line.
inline constexpr Command settingsPanel = -1;
}  // namespace command

}  // namespace app
