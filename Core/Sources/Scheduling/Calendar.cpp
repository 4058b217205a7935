#include "Scheduling/Calendar.h"

#include <cmath>
#include <cstdlib>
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

// The C library's time zone setting, which overrides the system's zone for this user's programs.
constexpr const char* kZoneVariable = "TZ";
constexpr std::string_view kZoneInfoFolder = "zoneinfo/";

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

// The tz database reads a zone's file only when the zone is first used, and throws when it cannot;
// using it once here lets an unreadable zone fall back while a fallback is still possible.
const date::time_zone& loaded(const date::time_zone* zone) {
    zone->get_info(date::sys_seconds{});
    return *zone;
}

// The zone name in a TZ setting, read as the C library reads it: one optional ':', then a zone
// name or a file inside a zoneinfo folder.
std::string_view zoneNameOfSetting(std::string_view setting) {
    if (setting.starts_with(':')) {
        setting.remove_prefix(1);
    }
    const std::size_t folder = setting.rfind(kZoneInfoFolder);
    if (setting.starts_with('/') && folder != std::string_view::npos) {
        setting.remove_prefix(folder + kZoneInfoFolder.size());
    }
    return setting;
}

} // namespace

Calendar Calendar::utc() {
    return Calendar{};
}

Calendar Calendar::current() {
    if (const char* setting = std::getenv(kZoneVariable)) {
        // The C library reads an empty setting as UTC and a lone ':' as the system's zone; a
        // POSIX rule or an unknown name also leaves the system's zone, since the database cannot
        // represent it.
        if (*setting == '\0') {
            return utc();
        }
        const std::string_view name = zoneNameOfSetting(setting);
        if (std::optional<Calendar> chosen = name.empty() ? std::nullopt : named(name)) {
            return *chosen;
        }
    }
    try {
        return Calendar{loaded(date::current_zone())};
    } catch (const std::exception&) {
        return utc();
    }
}

std::optional<Calendar> Calendar::named(std::string_view name) {
    try {
        return Calendar{loaded(date::locate_zone(std::string{name}))};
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
