// The values that the main loop, the scene and the activity watch share for
// one run. The entry sets them all before the switches are read.
#pragma once

#include <cstdint>

#include "scene/colour_pairs.h"

namespace app {

struct RunState {
    int16_t watchPorts = 0;                       // -P: end the run on serial-port traffic
    int16_t watchMouse = 0;                       // -M: end the run on mouse motion or a button
    int16_t motionGrace = 50;                     // frames at the start in which motion is ignored
    int32_t frameCount = 0;                       // frames since the last snow-density check
    int16_t framesPerCheck = 100;                 // frame_rate x 5: frames of a snow-density check
    int16_t lightsOn = 0;                         // the bulbs are shown; at start: inSeason()
    int16_t starOn = 0;                           // the star is shown; at start: inSeason()
    int16_t starColourIndex = scene::kWhitePair;  // the star's entry in colourPairs
    int16_t starColourPresses = 0;                // alternation of the star-colour command, 0 or 1
    int16_t cameraIdleCountdown = 300;            // frames of rest before the next camera move
    int16_t autoColorCountdown = 150;             // frames until the next automatic light change
    double orbitScale = 1.5707963267948966;       // pi/2: scale of the automatic orbit step
};

// 1 when the date is in the season in which the tree starts lit: from
// 1 October to 15 January.
int16_t inSeasonOn(int month, int day);
// The same for today's date, as DOS gives it.
int16_t inSeason();

// The run state a run starts with: the lights and the star on in season.
RunState initialRunState();

// Frames of one snow-density check: frame_rate x 5, from the frame rate
// bounded as loading bounds it, so that a -F value out of range still gives
// a check.
int16_t framesPerCheck(int16_t frameRate);

}  // namespace app
