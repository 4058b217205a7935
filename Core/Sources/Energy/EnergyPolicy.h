// The charger and battery rules a session follows: whether it needs the charger, when a low battery
// ends it, and how long it may run on battery.
#pragma once

#include "Scheduling/Date.h"

#include <cstdint>
#include <optional>

namespace tarnel {

struct EnergyPolicy {
    struct ThresholdRange {
        int lowerBound;
        int upperBound;
    };
    static constexpr ThresholdRange thresholdRange{10, 80};
    static constexpr int thresholdStep = 5;

    EnergyPolicy(bool requiresACPower, bool stopsOnLowBattery, int lowBatteryThreshold,
                 std::optional<Seconds> batteryTimeLimit)
        : requiresACPower(requiresACPower), stopsOnLowBattery(stopsOnLowBattery),
          lowBatteryThreshold(lowBatteryThreshold), batteryTimeLimit(batteryTimeLimit) {}

    // Charger required, stop on low battery at 20 %, no battery time limit.
    static EnergyPolicy defaults();

    // The nearest multiple of the step, held within the threshold range; any integer, however far
    // out, gives a value in the range.
    static int normalizedThreshold(std::int64_t percent);

    int effectiveLowBatteryThreshold() const { return normalizedThreshold(lowBatteryThreshold); }

    bool requiresACPower;
    bool stopsOnLowBattery;
    // As stored; the rules use `effectiveLowBatteryThreshold`.
    int lowBatteryThreshold;
    // Absent means no limit.
    std::optional<Seconds> batteryTimeLimit;

    bool operator==(const EnergyPolicy&) const = default;
};

} // namespace tarnel
