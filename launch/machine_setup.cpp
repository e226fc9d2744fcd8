/*
 * Carries the serial bases, the clock's start and the date from the options to the machine.
 */
#include "launch/machine_setup.h"

namespace launch {

void setUpMachine(pc::Machine& machine, const HostOptions& options) {
    // Ports count from 1 but the array from 0: COM2 takes serialBases[1].
    for (int com = 1; com <= 4; ++com) machine.serial.setBase(com, options.serialBases[com - 1]);
    if (!options.headless) machine.clock.startAtLocalTime();
    if (options.date) machine.clock.setStartDate(*options.date);
}

}  // namespace launch
