// The charger and battery rules a session follows: whether it needs the charger, when a low battery
// ends it, and how long it may run on battery.
#pragma once

#include "Records/SessionRecordCoding.h"
#include "Time/Date.h"

#include "JSON/OrderedJSON.h"
#include <cstdint>
#include <expected>
#include <optional>

namespace tarnel {

struct EnergyPolicy {
    struct ThresholdRange {
        int lowerBound;
        int upperBound;
    };
    static constexpr ThresholdRange thresholdRange{10, 80};
    static constexpr int thresholdStep = 5;

    EnergyPolicy(bool requiresACPower, bool stopsOnLowBattery, std::int64_t lowBatteryThreshold,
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
    // 64 bits wide, so that any whole number a stored record holds is kept unchanged.
    std::int64_t lowBatteryThreshold;
    // Absent means no limit.
    std::optional<Seconds> batteryTimeLimit;

    // "batteryTimeLimit" is written only when a limit is set; the threshold as stored. Fails only
    // for a limit that is not finite.
    std::expected<OrderedJSON, SessionRecordError> toJSON() const;
    // The three other keys are required; a missing or null "batteryTimeLimit" means no limit.
    static std::expected<EnergyPolicy, SessionRecordError> fromJSON(const OrderedJSON& json);

    bool operator==(const EnergyPolicy&) const = default;
};

} // namespace tarnel
