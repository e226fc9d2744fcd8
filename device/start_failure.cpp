/*
 * Routes a start-up failure code to one replaceable handler; the default one prints the code's
 * message and exits with status 1.
 */
#include "device/start_failure.h"

#include <cstdio>
#include <cstdlib>

namespace device {

namespace {

void printAndExit(int code) {
    const char* message = startFailureMessage(code);
    if (message == nullptr) return;
    printFatalMessage(message);
    std::exit(1);
}

// Never null, so failStart can call it without a check.
StartFailureHandler installedHandler = printAndExit;

}  // namespace

void printFatalMessage(const char* message) {
    std::fprintf(stderr, "yulemere: %s\n", message);
}

void setStartFailureHandler(StartFailureHandler handler) {
    installedHandler = handler != nullptr ? handler : printAndExit;
}

void failStart(int code) {
    installedHandler(code);
}

}  // namespace device
