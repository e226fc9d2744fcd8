#include "device/stopwatch.h"

#include "device/wrapping.h"
#include "pc/dos.h"

namespace device {

void Stopwatch::clear() {
    start_ = 0;
    stop_ = 0;
}

void Stopwatch::start() {
    start_ = dos::biostime(0, 0);
}

void Stopwatch::stop() {
    stop_ = dos::biostime(0, 0);
}

double Stopwatch::seconds() const {
    // The difference in 32 bits, wrapping as the counts would.
    int32_t ticks = wrapSub(stop_, start_);
    // A midnight between start and stop sends the counter back to 0; counting
    // the day's ticks back in keeps a wait across midnight from lasting a day.
    if (stop_ < start_) ticks = wrapAdd(ticks, kTicksPerDay);
    return ticks / kTicksPerSecond;
}

}  // namespace device
