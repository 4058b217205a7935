// The calendar in which local times of day become instants: one time zone of the system's tz
// database, or UTC when the system names none that can be read.
#pragma once

#include "Time/Date.h"

#include <optional>
#include <string_view>

namespace date {
class time_zone;
}

namespace tarnel {

class Calendar {
public:
    explicit Calendar(const date::time_zone& zone) : zone_(&zone) {}

    // The calendar of UTC, also used when no time zone can be found.
    static Calendar utc();
    // The user's current time zone: the one the TZ variable names, as the C library and so the
    // desktop's clock read it, else the system's; UTC when neither can be read.
    static Calendar current();
    // A zone by its tz database name ("Europe/Paris"); absent for an unknown or unreadable zone.
    static std::optional<Calendar> named(std::string_view name);

    // The first instant strictly after `after` whose local hour and minute are the given ones and
    // whose second is 0. A local time skipped by a daylight-saving gap matches the first existing
    // instant after the gap; a local time that occurs twice matches its first occurrence. Absent
    // when nothing matches within the next few local days or `after` is outside the calendar's
    // range.
    std::optional<Date> nextDate(Date after, int hour, int minute) const;

    bool operator==(const Calendar&) const = default;

private:
    Calendar() = default;

    // Absent stands for UTC.
    const date::time_zone* zone_ = nullptr;
};

} // namespace tarnel
