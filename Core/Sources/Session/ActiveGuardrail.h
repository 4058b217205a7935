// A guardrail in force for the running session, as the panel lists it.
#pragma once

#include "Time/Date.h"

#include <variant>

namespace tarnel {

class ActiveGuardrail {
public:
    struct LowBattery {
        // The effective low-battery threshold, in percent.
        int threshold;
        bool operator==(const LowBattery&) const = default;
    };
    struct BatteryTimeLimit {
        Seconds limit;
        bool operator==(const BatteryTimeLimit&) const = default;
    };
    struct ClosedLidLimit {
        Seconds limit;
        bool operator==(const ClosedLidLimit&) const = default;
    };
    struct ChargerRequired {
        bool operator==(const ChargerRequired&) const = default;
    };
    using Value = std::variant<LowBattery, BatteryTimeLimit, ClosedLidLimit, ChargerRequired>;

    static ActiveGuardrail lowBattery(int threshold) {
        return ActiveGuardrail{LowBattery{threshold}};
    }
    static ActiveGuardrail batteryTimeLimit(Seconds limit) {
        return ActiveGuardrail{BatteryTimeLimit{limit}};
    }
    static ActiveGuardrail closedLidLimit(Seconds limit) {
        return ActiveGuardrail{ClosedLidLimit{limit}};
    }
    static ActiveGuardrail chargerRequired() { return ActiveGuardrail{ChargerRequired{}}; }

    const Value& value() const { return value_; }
    // The case's payload, or null when the guardrail is of another case.
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }

    bool operator==(const ActiveGuardrail&) const = default;

private:
    explicit ActiveGuardrail(Value value) : value_(value) {}

    Value value_;
};

} // namespace tarnel
