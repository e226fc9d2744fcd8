// The PC's clocks, all derived from the host's milliseconds: the BIOS tick
// counter (the timer's 1193182 Hz divided by 65536, about 18.2 ticks a
// second, counted from midnight and back to 0 after 1800B0h ticks), the DOS
// date, which moves on at each midnight the counter passes, and the time in
// seconds since 1970. Each reading asks the host for the time, which counts
// as a poll.
#pragma once

#include <cstdint>

#include "pc/host.h"

namespace pc {

struct CalendarDay {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31

    bool operator==(const CalendarDay&) const = default;
};

class BiosClock {
  public:
    static constexpr uint32_t kTimerHz = 1193182;
    static constexpr uint32_t kTicksPerDay = 0x1800B0;

    // The date and the seconds start at the machine's local date and time;
    // the time of day at midnight.
    explicit BiosClock(Host& host);

    // --- what a host sets before the run ---------------------------------
    // The time of day when the host's millis() read 0.
    void setStartTimeOfDay(uint32_t millisSinceMidnight);
    // The date of the day the run starts on (the day millis() reads 0).
    void setStartDate(CalendarDay date) { startDate_ = date; }
    // What time() gives when the host's millis() read 0.
    void setStartSeconds(int64_t secondsSince1970) { startSeconds_ = secondsSince1970; }
    // All three from the local time now, for a host that keeps real time.
    void startAtLocalTime();

    // --- readings ---------------------------------------------------------
    // Interrupt 1Ah function 00h: ticks since midnight; midnightPassed tells
    // whether a midnight went by since the last reading (and clears that).
    uint32_t ticks(bool* midnightPassed = nullptr);
    // Interrupt 1Ah function 01h: the counter reads ticks from now on.
    void setTicks(uint32_t ticks);
    // The date DOS reports.
    CalendarDay date();
    // Seconds since 1970, in the 32 bits a DOS time_t has.
    int32_t seconds();

  private:
    static uint64_t ticksIn(uint64_t millis);
    // Ticks since midnight of the start date.
    uint64_t totalTicksAt(uint64_t millis) const;

    Host& host_;
    int64_t tickOrigin_ = 0;  // total ticks when millis() read 0
    uint64_t lastTickDay_ = 0;
    CalendarDay startDate_;
    int64_t startSeconds_;
};

}  // namespace pc
