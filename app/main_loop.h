// The animation: one frame per turn, drawn on the hidden page and then shown,
// with the program's automatic behaviours around it (the snow thickening
// while the machine keeps up, the camera's own moves, the lights' own
// changes, the status texts running out), the help screen, and the end check.
#pragma once

#include <cstdint>

#include "app/command_handler.h"

namespace app {

// The loop's own state for one run of it: runMainLoop is start, then
// runFrame until finished.
class MainLoop {
  public:
    // Places the viewer, draws the first frame on both pages, starts the
    // stopwatch, and shows the hint when the title was on.
    void start();
    // The end check: a quit asked for, the host asking to end, or mouse
    // activity. Serial traffic on a watched port ends the run from here.
    bool finished();
    // One frame: drawn on the hidden page, then shown.
    void runFrame();

    const LoopFlags& flags() const { return flags_; }

  private:
    LoopFlags flags_;
    int16_t lastAutoChange_ = -1;  // kind of the last automatic light change
};

// Runs from the end of scene start-up until ESC or Q with the help screen
// closed, mouse activity, or the host asking the run to end (window closed,
// a signal). Serial traffic on a watched port ends the run from inside.
void runMainLoop();

// The serial-port poll, run several times a frame.
void pollPorts();

}  // namespace app
