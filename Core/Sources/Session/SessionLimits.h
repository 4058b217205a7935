// The fixed bounds of a session's length: the shortest and longest timer or safety cap, one
// extension, and the lead of the ending-soon warning.
#pragma once

#include "Time/Date.h"

namespace tarnel {

struct SessionLimits {
    static constexpr Seconds minimumDuration{60.0};
    static constexpr Seconds maximumDuration{86'400.0};
    static constexpr Seconds extensionStep{900.0};
    static constexpr Seconds endingSoonLead{300.0};

    // Rounds to whole minutes (halves away from zero), then holds the result within the minimum
    // and maximum duration. A not-a-number duration gives the minimum.
    static Seconds clampedDuration(Seconds duration);
};

} // namespace tarnel
