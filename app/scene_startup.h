// Scene start-up: seeds the random numbers, builds the device and scene
// objects in their order, the ownership line of the title, opens the
// 640 x 350 two-page mode with the scene's colours and its drawing regions,
// shows the title while the tree is built, and leaves both pages black for
// the first frame.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// Text from words stored scrambled: each word up to a word of 0 gives one
// character, shifted right arithmetically by shift, less offset.
std::string unscrambleText(const int16_t* words, int shift, int16_t offset);

// The first ownership line of the title screen, from the stored name.
std::string ownershipLine();

// This run shows the title screen (and the hint that follows it).
bool titleThisRun();

// Runs once, before the main loop. Every failure ends the run.
void startScene();

}  // namespace app
