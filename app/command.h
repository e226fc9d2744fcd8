// The codes that the keyboard command map yields, one per frame at most, and
// that the command handlers act on, with the values the program's
// documentation gives them. Every switch over a Command names each code and
// has no default, so that the compiler lists the places a new code must
// reach (the handler, the status line's panels).
#pragma once

#include <cstdint>

namespace app {

enum class Command : int16_t {
    noCommand = -1,
    quitProgram = -2,
    addSnow = 1,
    reduceSnow = 2,
    snowFaster = 3,
    snowSlower = 4,
    newTree = 5,
    newBulbColors = 6,
    colorsMonoMixed = 7,
    changeStarColor = 8,
    treeStarOnOff = 9,
    lightsOnOff = 10,
    blinkingOnOff = 11,
    moveDown = 12,
    moveUp = 13,
    moveCloser = 14,
    moveFarther = 15,
    zoomOut = 16,
    zoomIn = 17,
    lookUp = 18,
    lookDown = 19,
    fewerBranches = 20,
    moreBranches = 21,
    displaySettings = 22,
    lessDelay = 23,
    moreDelay = 24,
    autoColorOnOff = 25,
    helpWindow = 26,
};

}  // namespace app
