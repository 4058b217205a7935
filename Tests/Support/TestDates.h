// Instants written as UTC calendar dates, so that tests read as times of day rather than numbers.
#pragma once

#include "Time/Date.h"

#include <chrono>
#include <date/date.h>

namespace tarnel::test {

inline Date utcDate(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                    double second = 0) {
    const date::sys_days days{date::year{year} / date::month{month} / date::day{day}};
    const auto whole = days + std::chrono::hours{hour} + std::chrono::minutes{minute};
    return Date{whole.time_since_epoch()} + Seconds{second};
}

} // namespace tarnel::test
