// The duration and time-of-day texts of the panel: brief durations ("1h 30m"), spoken durations
// ("1 hour, 30 minutes"), and times of day in the locale's short style. Countdown clocks are not
// made here but by CountdownFormat.
#pragma once

#include "Panel/Views/ShortTimeFormatting.h"
#include "Scheduling/Calendar.h"
#include "Session/TimeOfDay.h"
#include "Time/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class Format {
public:
    enum class UnitsStyle { abbreviated, brief, full };

    // The brief duration style is chosen once, here, from the language: abbreviated units for
    // English ("en"), brief ones for any other language or none.
    Format(const ShortTimeFormatting& shortTime, std::optional<std::string_view> languageCode);

    UnitsStyle briefStyle() const { return briefStyle_; }

    // Hours and minutes of the duration as given: leftover seconds are dropped, never rounded.
    // Empty for an infinite or not-a-number duration.
    std::string duration(Seconds seconds) const;
    // Hours and minutes in words, of the duration held at 0 and rounded up to a whole minute.
    std::string spoken(Seconds seconds) const;
    // The time of day of an instant.
    std::string time(Date date) const;
    // The time of day at which `time` falls on the local day of `near`: a time that the day skips
    // moves forward to the next existing one, a time that occurs twice is its first occurrence;
    // `near` itself when the calendar finds nothing.
    std::string time(TimeOfDay time, const Calendar& calendar, Date near) const;

    // Hours and minutes in the given style; what `duration` and `spoken` build on.
    static std::string hoursAndMinutes(Seconds seconds, UnitsStyle style);

private:
    const ShortTimeFormatting& shortTime_;
    UnitsStyle briefStyle_;
};

} // namespace tarnel
