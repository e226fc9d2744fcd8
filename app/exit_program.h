// The single way the program ends: after an orderly run, after the port
// dump, on serial traffic, on ESC during the title, and on a fatal error.
#pragma once

#include <cstdint>
#include <functional>

#include "device/start_failure.h"

namespace app {

// The fatal errors the program reports: the start-up failures of the device
// layer, and the viewer's.
inline constexpr const char* kOutOfMemory = device::kOutOfMemoryMessage;
inline constexpr const char* kNoGraphicsMode = device::kGraphicsModeMessage;
inline constexpr const char* kNoViewerVector = "Mem:vvect";

// Closes graphics, marks the settings file as no longer running, records a
// non-empty message under errors, destroys the settings file and the
// graphics context, and ends the process. An empty message is an orderly
// end (status 0). A message is a fatal error: it is also printed to stderr
// and the status is 1, so that the failure is not reported as success.
[[noreturn]] void exitProgram(const char* message);

// Start-up failures by code: 0 out of memory, 2 no graphics mode; any other
// code does nothing. The entry installs it as the device layer's handler.
void failStart(int code);

// Something outside the program that can still fail the run as it ends (the
// headless host's snapshots): called once by exitProgram, false makes an
// otherwise orderly end exit with status 1.
void setEndCheck(std::function<bool()> check);

}  // namespace app
