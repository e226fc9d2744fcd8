#include <windows.h>

#include <atomic>

#include "pc/end_signals.h"

namespace pc {

namespace {

std::atomic<bool> signalled{false};

// Runs on a thread of its own. Ctrl+C and Ctrl+Break only raise the flag.
// Windows ends the process once the handler returns from a console's close,
// a logoff or a shutdown: it waits instead, so that the program ends in
// order (its exit ends the wait) before Windows' own time runs out.
BOOL WINAPI onConsoleEvent(DWORD event) {
    signalled = true;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void catchEndSignals() {
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool endSignalled() {
    return signalled;
}

}  // namespace pc
