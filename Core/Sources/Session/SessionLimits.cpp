/*
 * Clamps a session duration: not-a-number gives the minimum, and anything else is rounded to whole
 * minutes and then held between 60 and 86,400 seconds.
 */
#include "Session/SessionLimits.h"

#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {
constexpr double kSecondsPerMinute = 60.0;
}

Seconds SessionLimits::clampedDuration(Seconds duration) {
    if (std::isnan(duration.count())) {
        return minimumDuration;
    }
    // Example: 89 s is 1.48 minutes and rounds to 60 s, while 90 s is 1.5 minutes and rounds to
    // 120 s.
    const double rounded = std::round(duration.count() / kSecondsPerMinute) * kSecondsPerMinute;
    const double raised = std::max(rounded, minimumDuration.count());
    return Seconds{std::min(raised, maximumDuration.count())};
}

} // namespace tarnel
