// The rule a closed-lid session follows on battery, and the longest continuous closed-lid stretch.
#pragma once

#include "Records/SessionRecordCoding.h"
#include "Time/Date.h"

#include "JSON/OrderedJSON.h"
#include <expected>

namespace tarnel {

struct ClosedLidPolicy {
    // Four hours.
    static constexpr Seconds maximumContinuousDuration{14'400.0};

    explicit ClosedLidPolicy(bool continuesOnBattery) : continuesOnBattery(continuesOnBattery) {}

    // A closed-lid session needs the charger.
    static ClosedLidPolicy defaults() { return ClosedLidPolicy{false}; }

    // {"continuesOnBattery": Boolean}; the key is required on reading.
    OrderedJSON toJSON() const;
    static std::expected<ClosedLidPolicy, SessionRecordError> fromJSON(const OrderedJSON& json);

    bool continuesOnBattery;

    bool operator==(const ClosedLidPolicy&) const = default;
};

} // namespace tarnel
