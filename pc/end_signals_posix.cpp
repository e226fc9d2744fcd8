#include <signal.h>

#include <initializer_list>

#include "pc/end_signals.h"

namespace pc {

namespace {

volatile sig_atomic_t signalled = 0;

extern "C" void onEndSignal(int) {
    signalled = 1;
}

}  // namespace

void catchEndSignals() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that blocks is cut short, and every wait of the
    // hosts checks the time again.
    sigset_t ours;
    sigemptyset(&ours);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&ours, signal);
    }
    // A launcher may have left them blocked: one that came meanwhile is
    // taken now.
    sigprocmask(SIG_UNBLOCK, &ours, nullptr);
}

bool endSignalled() {
    return signalled != 0;
}

}  // namespace pc
