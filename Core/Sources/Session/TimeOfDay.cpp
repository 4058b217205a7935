#include "Session/TimeOfDay.h"

#include <algorithm>

namespace tarnel {

namespace {
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 1'440;
constexpr Seconds kSearchLimit{86'400.0};

// Floor and ceiling division for the non-negative minute counts used here.
constexpr int floorDiv(int value, int divisor) {
    return value / divisor;
}
constexpr int ceilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}
} // namespace

TimeOfDay::TimeOfDay(int hour, int minute)
    : hour_(std::clamp(hour, 0, kLastHour)), minute_(std::clamp(minute, 0, kLastMinute)) {}

Date TimeOfDay::nextOccurrence(Date after, const Calendar& calendar) const {
    const Date limit = after + kSearchLimit;
    const std::optional<Date> found = calendar.nextDate(after, hour_, minute_);
    if (!found) {
        return limit;
    }
    return std::min(*found, limit);
}

TimeOfDay TimeOfDay::stepped(StepDirection direction) const {
    const int minutes = hour_ * kMinutesPerHour + minute_;
    int result = direction == StepDirection::forward
                     ? (floorDiv(minutes, stepMinutes) + 1) * stepMinutes
                     : ceilDiv(minutes, stepMinutes) * stepMinutes - stepMinutes;
    result = (result % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    return TimeOfDay{result / kMinutesPerHour, result % kMinutesPerHour};
}

} // namespace tarnel
