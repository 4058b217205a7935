// A short-time formatter pinned to one tz zone and the 24-hour "HH:MM" pattern, and a Format
// built on it, so that panel texts are exact on any machine.
#pragma once

#include "Panel/Views/Format.h"
#include "Panel/Views/ShortTimeFormatting.h"
#include "Session/ActiveSession.h"

#include <chrono>
#include <date/tz.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnel::test {

class ZoneShortTime final : public ShortTimeFormatting {
public:
    // `pattern` is a strftime-like pattern of date::format; tests that need the day or the offset
    // put them in.
    explicit ZoneShortTime(std::string_view zone = "UTC", std::string pattern = "%H:%M")
        : zone_(date::locate_zone(zone)), pattern_(std::move(pattern)) {}

    std::string shortTime(Date date) const override {
        const auto instant = std::chrono::time_point_cast<std::chrono::seconds>(
            std::chrono::sys_time<Seconds>{date.time_since_epoch()});
        const date::zoned_time<std::chrono::seconds> local{zone_, instant};
        return date::format(pattern_, local);
    }

private:
    const date::time_zone* zone_;
    std::string pattern_;
};

// An English panel format in UTC.
struct EnglishFormat {
    ZoneShortTime shortTime;
    Format format{shortTime, "en"};
};

inline ActiveSession runningSession(SessionPlan plan, Date startedAt, std::optional<Date> endsAt) {
    return ActiveSession{std::move(plan), startedAt,    endsAt, SessionOptions{false, false},
                         std::nullopt,    std::nullopt, false};
}

} // namespace tarnel::test
