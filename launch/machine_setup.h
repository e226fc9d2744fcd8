// The PC as the port's options set it up before the program starts.
#pragma once

#include "launch/host_options.h"
#include "pc/machine.h"

namespace launch {

// The serial table into the BIOS data area, and the date. A real-time host
// starts the clock at the local time; the headless host keeps its own start.
void setUpMachine(pc::Machine& machine, const HostOptions& options);

}  // namespace launch
