/*
 * Implements the until time. Construction clamps the hour and minute into range. nextOccurrence
 * asks the calendar for the next matching wall-clock time and caps the answer at one day ahead.
 * stepped moves to a neighbouring quarter hour on a minute-of-day scale. The JSON pair is read
 * back with clamping in 64 bits.
 */
#include "Session/TimeOfDay.h"

#include <algorithm>
#include <string>

namespace tarnel {

namespace {
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 1'440;
constexpr Seconds kSearchLimit{86'400.0};
constexpr std::string_view kHourKey = "hour";
constexpr std::string_view kMinuteKey = "minute";

// Floor and ceiling division for the non-negative minute counts used here.
constexpr int floorDiv(int value, int divisor) {
    // Plain integer division already floors for the non-negative values passed here.
    return value / divisor;
}
constexpr int ceilDiv(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}
} // namespace

TimeOfDay::TimeOfDay(int hour, int minute)
    : hour_(std::clamp(hour, 0, kLastHour)), minute_(std::clamp(minute, 0, kLastMinute)) {}

Date TimeOfDay::nextOccurrence(Date after, const Calendar& calendar) const {
    // When the calendar finds no match, or finds one more than a day ahead, the result is this
    // limit, exactly one day after `after`.
    const Date limit = after + kSearchLimit;
    const std::optional<Date> found = calendar.nextDate(after, hour_, minute_);
    if (!found) {
        return limit;
    }
    return std::min(*found, limit);
}

TimeOfDay TimeOfDay::stepped(StepDirection direction) const {
    const int minutes = hour_ * kMinutesPerHour + minute_;
    // Works in minutes of the day. 10:07 is 607: forward gives (40+1)*15 = 615, which is 10:15,
    // and backward gives 41*15-15 = 600, which is 10:00. On an exact quarter such as 10:15 (615),
    // forward gives 630 and backward gives 600, so both directions always move.
    int result = direction == StepDirection::forward
                     ? (floorDiv(minutes, stepMinutes) + 1) * stepMinutes
                     : ceilDiv(minutes, stepMinutes) * stepMinutes - stepMinutes;
    // Wraps into 0 to 1439. Forward from 23:50 (1430) gives 1440, which becomes 0, or 00:00.
    // Backward from 00:00 gives -15, which becomes 1425, or 23:45.
    result = (result % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    return TimeOfDay{result / kMinutesPerHour, result % kMinutesPerHour};
}

OrderedJSON TimeOfDay::toJSON() const {
    return OrderedJSON::object({
        {std::string{kHourKey}, OrderedJSON::integer(hour_)},
        {std::string{kMinuteKey}, OrderedJSON::integer(minute_)},
    });
}

std::expected<TimeOfDay, SessionRecordError> TimeOfDay::fromJSON(const OrderedJSON& json) {
    using namespace recordcoding;
    const std::optional<std::int64_t> hour = readInteger(presentMember(json, kHourKey));
    const std::optional<std::int64_t> minute = readInteger(presentMember(json, kMinuteKey));
    // Both members must read as integers, and a missing key or a non-integer value fails as
    // malformed.
    if (!hour || !minute) {
        return std::unexpected(SessionRecordError::malformed);
    }
    // Clamped here in 64 bits, so that a far-out stored value cannot overflow the int fields.
    return TimeOfDay{static_cast<int>(std::clamp<std::int64_t>(*hour, 0, kLastHour)),
                     static_cast<int>(std::clamp<std::int64_t>(*minute, 0, kLastMinute))};
}

} // namespace tarnel
