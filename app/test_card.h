// A test card that stands in for the animation: the 640 x 350 mode with the
// sixteen colours and their numbers on both pages, the pages swapped every
// frame until ESC or Q is pressed or the host asks the run to end.
#pragma once

namespace app {

void showTestCard();

}  // namespace app
