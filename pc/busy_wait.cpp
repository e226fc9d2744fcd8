/*
 * Counts polls in windows that a poll after a full millisecond, or slept(), starts anew.
 */
#include "pc/busy_wait.h"

namespace pc {

std::optional<BusyWaitThrottle::Nanos> BusyWaitThrottle::poll(Nanos now) {
    if (now - since_ >= kMillisecond) {
        slept(now);
        return std::nullopt;
    }
    // Polls 1 to 199 return nothing; the 200th returns the window's end.
    if (++polls_ < kBusyPolls) return std::nullopt;
    return since_ + kMillisecond;
}

void BusyWaitThrottle::slept(Nanos now) {
    since_ = now;
    polls_ = 0;
}

}  // namespace pc
