// Failures during start-up that the program cannot go on from. The program
// entry installs the handler that ends the run its way; until it does, the
// default handler prints the message and ends the process.
#pragma once

namespace device {

namespace start_failure {
constexpr int kOutOfMemory = 0;
constexpr int kGraphicsMode = 2;
}  // namespace start_failure

// The messages of the start-up failures, as they are recorded.
inline constexpr const char* kOutOfMemoryMessage = "Out of memory";
inline constexpr const char* kGraphicsModeMessage = "Could not start BGI graphics mode.";

// How a fatal error shows besides the errors key: "yulemere: MESSAGE" on
// stderr.
void printFatalMessage(const char* message);

// The message of a failure code, or nullptr for a code that is none.
constexpr const char* startFailureMessage(int code) {
    if (code == start_failure::kOutOfMemory) return kOutOfMemoryMessage;
    if (code == start_failure::kGraphicsMode) return kGraphicsModeMessage;
    return nullptr;
}

using StartFailureHandler = void (*)(int code);

// Installs the handler for failStart; nullptr brings back the default.
void setStartFailureHandler(StartFailureHandler handler);

// Reports a start-up failure: code 0 is out of memory, 2 the graphics mode
// that could not be opened; other codes do nothing.
void failStart(int code);

}  // namespace device
