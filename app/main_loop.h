// The animation: one frame per turn, drawn on the hidden page and then shown,
// with the program's automatic behaviours around it (the snow thickening
// while the machine keeps up, the camera's own moves, the lights' own
// changes, the status texts running out), the help screen, and the end check.
#pragma once

namespace app {

// Runs from the end of scene start-up until ESC or Q with the help screen
// closed, mouse activity, or the host asking the run to end (window closed,
// a signal). Serial traffic on a watched port ends the run from inside.
void runMainLoop();

// The serial-port poll, run several times a frame.
void pollPorts();

}  // namespace app
