/*
 * Turns the host's elapsed milliseconds into a running tick total since midnight of the start
 * date. Dividing the total by the ticks in a day gives the days passed, which move the date on,
 * and the remainder is the time of day. Setting the time only shifts the origin added to the
 * elapsed ticks. The seconds count runs apart from this, so setting the ticks leaves it alone.
 */
#include "pc/bios_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace pc {

namespace {

constexpr uint64_t kMillisPerDay = 86'400'000;

std::tm localTime(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

CalendarDay dayOf(const std::tm& local) {
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CalendarDay daysAfter(CalendarDay date, uint64_t days) {
    using namespace std::chrono;
    // Going through sys_days carries over month and year ends: one day after 2023-12-31 is
    // 2024-01-01.
    year_month_day start{year{date.year}, month{unsigned(date.month)}, day{unsigned(date.day)}};
    year_month_day later{sys_days{start} + std::chrono::days{int64_t(days)}};
    return {int(later.year()), int(unsigned(later.month())), int(unsigned(later.day()))};
}

}  // namespace

BiosClock::BiosClock(Host& host) : host_(host) {
    std::time_t now = std::time(nullptr);
    startDate_ = dayOf(localTime(now));
    startSeconds_ = int64_t(now);
}

void BiosClock::startAtLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local = localTime(now);
    startDate_ = dayOf(local);
    startSeconds_ = int64_t(now);
    setStartTimeOfDay(uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000));
}

uint64_t BiosClock::ticksIn(uint64_t millis) {
    // Multiplying first keeps the fraction until the end: 1000 ms gives 18 ticks.
    return millis * kTimerHz / (65536u * 1000u);
}

void BiosClock::setStartTimeOfDay(uint32_t millisSinceMidnight) {
    uint64_t ticks = ticksIn(millisSinceMidnight % kMillisPerDay);
    // The last millisecond of a day works out at 1573042 ticks, beyond the 1573040 a day holds;
    // unclamped, the run would start on the next day.
    tickOrigin_ = int64_t(std::min<uint64_t>(ticks, kTicksPerDay - 1));
    lastTickDay_ = 0;
}

uint64_t BiosClock::totalTicksAt(uint64_t millis) const {
    return uint64_t(std::max<int64_t>(tickOrigin_ + int64_t(ticksIn(millis)), 0));
}

uint32_t BiosClock::ticks(bool* midnightPassed) {
    uint64_t total = totalTicksAt(host_.millis());
    uint64_t day = total / kTicksPerDay;
    // Days are compared, not counted, so two midnights between readings raise the flag once. A
    // reading without the pointer uses the flag up too.
    if (midnightPassed) *midnightPassed = day > lastTickDay_;
    lastTickDay_ = std::max(lastTickDay_, day);
    return uint32_t(total % kTicksPerDay);
}

void BiosClock::setTicks(uint32_t ticks) {
    uint64_t millis = host_.millis();
    uint64_t day = totalTicksAt(millis) / kTicksPerDay;
    uint64_t wanted = day * kTicksPerDay + std::min(ticks, kTicksPerDay - 1);
    // Keeps the current day: 100 set on the first day after 1000 ms stores 100 - 18 = 82. The
    // origin can turn negative, as when 0 is set at that moment.
    tickOrigin_ = int64_t(wanted) - int64_t(ticksIn(millis));
}

CalendarDay BiosClock::date() {
    uint64_t days = totalTicksAt(host_.millis()) / kTicksPerDay;
    return days == 0 ? startDate_ : daysAfter(startDate_, days);
}

int32_t BiosClock::seconds() {
    int64_t now = startSeconds_ + int64_t(host_.millis() / 1000);
    return int32_t(uint32_t(uint64_t(now)));  // a DOS time_t has 32 bits
}

}  // namespace pc
