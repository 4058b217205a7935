// The timer durations the user steps through: 45 values from 1 minute to 24 hours, finer for short
// timers and coarser for long ones.
#pragma once

#include "Time/Date.h"

#include <optional>
#include <vector>

namespace tarnel {

struct DurationSteps {
    // Ascending; built once, on first use, safely against concurrent first use.
    static const std::vector<Seconds>& values();
    // The first listed value strictly greater than `after`; absent past the last.
    static std::optional<Seconds> next(Seconds after);
    // The last listed value strictly smaller than `before`; absent before the first.
    static std::optional<Seconds> previous(Seconds before);
};

} // namespace tarnel
