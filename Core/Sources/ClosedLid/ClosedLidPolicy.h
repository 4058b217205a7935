// The rule a closed-lid session follows on battery, and the longest continuous closed-lid stretch.
#pragma once

#include "Scheduling/Date.h"

namespace tarnel {

struct ClosedLidPolicy {
    // Four hours.
    static constexpr Seconds maximumContinuousDuration{14'400.0};

    explicit ClosedLidPolicy(bool continuesOnBattery) : continuesOnBattery(continuesOnBattery) {}

    // A closed-lid session needs the charger.
    static ClosedLidPolicy defaults() { return ClosedLidPolicy{false}; }

    bool continuesOnBattery;

    bool operator==(const ClosedLidPolicy&) const = default;
};

} // namespace tarnel
