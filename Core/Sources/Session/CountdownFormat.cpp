#include "Session/CountdownFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarnel {

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3'600;
// Longer intervals (infinity included) are shown as this, about 31,700 years: far beyond any
// session, and safely convertible to a 64-bit integer.
constexpr double kLongestShownSeconds = 1e12;

// Not-a-number and negative intervals count as 0; huge ones are held at the longest shown.
double shownSeconds(Seconds interval) {
    const double seconds = interval.count();
    if (std::isnan(seconds)) {
        return 0;
    }
    return std::clamp(seconds, 0.0, kLongestShownSeconds);
}

} // namespace

std::string CountdownFormat::remaining(Seconds interval) {
    return clock(static_cast<std::int64_t>(std::ceil(shownSeconds(interval))));
}

std::string CountdownFormat::elapsed(Seconds interval) {
    return clock(static_cast<std::int64_t>(std::floor(shownSeconds(interval))));
}

std::string CountdownFormat::clock(std::int64_t wholeSeconds) {
    const long long s = std::max<std::int64_t>(wholeSeconds, 0);
    char text[64];
    if (s < kSecondsPerHour) {
        std::snprintf(text, sizeof text, "%lld:%02lld", s / kSecondsPerMinute,
                      s % kSecondsPerMinute);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / kSecondsPerHour,
                      (s % kSecondsPerHour) / kSecondsPerMinute, s % kSecondsPerMinute);
    }
    return text;
}

} // namespace tarnel
