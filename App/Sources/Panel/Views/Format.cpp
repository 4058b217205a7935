#include "Panel/Views/Format.h"

#include <cmath>
#include <cstdint>

namespace tarnel {

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
// Longer durations are shown as this one, so that the conversion to whole seconds stays in range
// (about 31,700 years, far beyond anything a session or a setting holds).
constexpr double kLongestSeconds = 1e12;
// Half a second before a midnight: searching strictly after it finds that midnight itself, and
// every time the calendar matches lies on a whole second.
constexpr Seconds kJustBefore{0.5};
// Two days back always reaches a midnight before the reference date, even across a skipped day.
constexpr Seconds kTwoDays{2 * 86'400.0};

struct UnitNames {
    std::string_view hourSingular;
    std::string_view hourPlural;
    std::string_view minuteSingular;
    std::string_view minutePlural;
    std::string_view joiner;
};

UnitNames unitNames(Format::UnitsStyle style) {
    switch (style) {
    case Format::UnitsStyle::abbreviated:
        return {"h", "h", "m", "m", " "};
    case Format::UnitsStyle::brief:
        return {"hr", "hr", "min", "min", " "};
    case Format::UnitsStyle::full:
        return {" hour", " hours", " minute", " minutes", ", "};
    }
    return {"h", "h", "m", "m", " "};
}

std::string amount(std::int64_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + std::string{count == 1 ? singular : plural};
}

// The local midnight that starts the day of `date`: the last instant not after it at which the
// calendar shows 00:00 (or the first existing time of a day whose midnight is skipped).
std::optional<Date> startOfDay(const Calendar& calendar, Date date) {
    std::optional<Date> start = calendar.nextDate(date - kTwoDays, 0, 0);
    while (start) {
        const std::optional<Date> next = calendar.nextDate(*start, 0, 0);
        if (!next || *next > date) {
            break;
        }
        start = next;
    }
    return start;
}

} // namespace

Format::Format(const ShortTimeFormatting& shortTime, std::optional<std::string_view> languageCode)
    : shortTime_(shortTime),
      briefStyle_(languageCode == std::string_view{"en"} ? UnitsStyle::abbreviated
                                                         : UnitsStyle::brief) {}

std::string Format::hoursAndMinutes(Seconds seconds, UnitsStyle style) {
    const double value = seconds.count();
    if (!std::isfinite(value)) {
        return {};
    }
    const double magnitude = std::min(std::fabs(value), kLongestSeconds);
    const auto whole = static_cast<std::int64_t>(magnitude);
    const std::int64_t hours = whole / kSecondsPerHour;
    const std::int64_t minutes = (whole % kSecondsPerHour) / kSecondsPerMinute;
    const UnitNames names = unitNames(style);

    std::string text = (value < 0 && (hours > 0 || minutes > 0)) ? "-" : "";
    if (hours > 0) {
        text += amount(hours, names.hourSingular, names.hourPlural);
    }
    // Zero units are left out, except that a duration under a minute still shows its minutes.
    if (minutes > 0 || hours == 0) {
        if (hours > 0) {
            text += names.joiner;
        }
        text += amount(minutes, names.minuteSingular, names.minutePlural);
    }
    return text;
}

std::string Format::duration(Seconds seconds) const {
    return hoursAndMinutes(seconds, briefStyle_);
}

std::string Format::spoken(Seconds seconds) const {
    const double value = seconds.count();
    if (std::isnan(value)) {
        return {};
    }
    const double minutes = std::ceil(std::max(value, 0.0) / kSecondsPerMinute);
    return hoursAndMinutes(Seconds{minutes * kSecondsPerMinute}, UnitsStyle::full);
}

std::string Format::time(Date date) const {
    return shortTime_.shortTime(date);
}

std::string Format::time(TimeOfDay timeOfDay, const Calendar& calendar, Date near) const {
    std::optional<Date> date;
    if (const std::optional<Date> start = startOfDay(calendar, near)) {
        date = calendar.nextDate(*start - kJustBefore, timeOfDay.hour(), timeOfDay.minute());
    }
    return time(date.value_or(near));
}

} // namespace tarnel
