#include "Scheduling/Calendar.h"

#include <cmath>
#include <date/tz.h>
#include <exception>
#include <string>

namespace tarnel {

namespace {

// Instants further than this from 1970 (about 3,000 years) are not searched: beyond it the
// conversion to whole seconds and days would leave the calendar's range.
constexpr double kLargestSearchableUnixSeconds = 1e11;
// The local day of `after` and the two following ones cover every next occurrence, even across a
// day that a time zone skipped.
constexpr int kLocalDaysSearched = 3;

using LocalSeconds = date::local_time<std::chrono::seconds>;
using SysSeconds = date::sys_time<std::chrono::seconds>;

LocalSeconds toLocal(const date::time_zone* zone, SysSeconds instant) {
    if (zone == nullptr) {
        return LocalSeconds{instant.time_since_epoch()};
    }
    return zone->to_local(instant);
}

// A local time to the instant it names, with the gap and repeat rules of `nextDate`.
SysSeconds resolve(const date::time_zone* zone, LocalSeconds local) {
    if (zone == nullptr) {
        return SysSeconds{local.time_since_epoch()};
    }
    const date::local_info info = zone->get_info(local);
    switch (info.result) {
    case date::local_info::nonexistent:
        return SysSeconds{info.second.begin};
    case date::local_info::ambiguous:
    case date::local_info::unique:
        break;
    }
    return SysSeconds{local.time_since_epoch() - info.first.offset};
}

} // namespace

Calendar Calendar::utc() {
    return Calendar{};
}

Calendar Calendar::current() {
    try {
        return Calendar{*date::current_zone()};
    } catch (const std::exception&) {
        return utc();
    }
}

std::optional<Calendar> Calendar::named(std::string_view name) {
    try {
        return Calendar{*date::locate_zone(std::string{name})};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Date> Calendar::nextDate(Date after, int hour, int minute) const {
    const double afterSeconds = unixSeconds(after);
    if (!std::isfinite(afterSeconds) || std::fabs(afterSeconds) > kLargestSearchableUnixSeconds) {
        return std::nullopt;
    }
    const auto afterWhole = std::chrono::floor<std::chrono::seconds>(after);
    const auto firstDay = date::floor<date::days>(toLocal(zone_, afterWhole));
    const auto timeOfDay = std::chrono::hours{hour} + std::chrono::minutes{minute};
    for (int offset = 0; offset < kLocalDaysSearched; ++offset) {
        const LocalSeconds wanted{firstDay + date::days{offset} + timeOfDay};
        const Date candidate{resolve(zone_, wanted)};
        if (candidate > after) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace tarnel
