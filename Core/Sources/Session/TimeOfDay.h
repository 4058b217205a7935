// The end time of an until-time session: an hour and a minute, stepped by quarter hours with a wrap
// at midnight, and resolved to its next occurrence within 24 hours.
#pragma once

#include "Records/SessionRecordCoding.h"
#include "Scheduling/Calendar.h"
#include "Time/Date.h"

#include "JSON/OrderedJSON.h"
#include <cstddef>
#include <expected>
#include <functional>

namespace tarnel {

enum class StepDirection { forward, backward };

class TimeOfDay {
public:
    static constexpr int stepMinutes = 15;

    // Values out of range are held at the nearer bound (0 to 23, 0 to 59); never an error.
    TimeOfDay(int hour, int minute);

    int hour() const { return hour_; }
    int minute() const { return minute_; }

    // The next instant after `after`, in `calendar`, at this hour and minute (second 0), never more
    // than 24 hours after `after`.
    Date nextOccurrence(Date after, const Calendar& calendar) const;

    // The next quarter hour strictly after, or the last one strictly before, wrapping at midnight.
    TimeOfDay stepped(StepDirection direction) const;

    // {"hour": integer, "minute": integer}; both are required on reading and clamped as by the
    // initializer.
    OrderedJSON toJSON() const;
    static std::expected<TimeOfDay, SessionRecordError> fromJSON(const OrderedJSON& json);

    bool operator==(const TimeOfDay&) const = default;

private:
    int hour_;
    int minute_;
};

} // namespace tarnel

template <>
struct std::hash<tarnel::TimeOfDay> {
    std::size_t operator()(const tarnel::TimeOfDay& time) const noexcept {
        return std::hash<int>{}(time.hour() * 60 + time.minute());
    }
};
