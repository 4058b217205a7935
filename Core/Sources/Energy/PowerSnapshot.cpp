/*
 * Reduces the platform's power-source descriptions to a PowerSnapshot. The providing source type
 * decides whether the machine is on the charger, and the first description typed as an internal
 * battery supplies the charge level. Lookups go by key and by value type, so a member holding an
 * unexpected type counts as missing.
 */
#include "Energy/PowerSnapshot.h"

#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

constexpr const char* kTypeKey = "Type";
constexpr const char* kInternalBatteryType = "InternalBattery";
constexpr const char* kCurrentCapacityKey = "Current Capacity";
constexpr const char* kMaxCapacityKey = "Max Capacity";
constexpr const char* kACPowerType = "AC Power";
constexpr double kFullPercent = 100.0;

template <class Value>
const Value* member(const PowerSourceDescription& description, const char* key) {
    const auto found = description.find(key);
    if (found == description.end()) {
        return nullptr;
    }
    // get_if gives null when the variant holds another alternative, so a capacity held as a double
    // or a string is treated as absent.
    return std::get_if<Value>(&found->second);
}

// Later internal batteries are ignored: only the first one counts.
const PowerSourceDescription* internalBattery(const std::vector<PowerSourceDescription>& sources) {
    for (const PowerSourceDescription& source : sources) {
        const std::string* type = member<std::string>(source, kTypeKey);
        if (type != nullptr && *type == kInternalBatteryType) {
            return &source;
        }
    }
    return nullptr;
}

std::optional<int> levelOf(const PowerSourceDescription& battery) {
    const std::int64_t* current = member<std::int64_t>(battery, kCurrentCapacityKey);
    const std::int64_t* maximum = member<std::int64_t>(battery, kMaxCapacityKey);
    if (current == nullptr || maximum == nullptr || *maximum < 1) {
        return std::nullopt;
    }
    // Worked: current 4500 of maximum 6000 gives 75. Current 6100 of 6000 gives 101.67, which
    // rounds to 102 and is clamped to 100. A maximum below 1 was refused above, so the division
    // never divides by zero.
    const double percent =
        static_cast<double>(*current) * kFullPercent / static_cast<double>(*maximum);
    return static_cast<int>(std::clamp(std::round(percent), 0.0, kFullPercent));
}

} // namespace

PowerSnapshot PowerSnapshot::fromPowerSources(const std::optional<std::string>& providingSourceType,
                                              const std::vector<PowerSourceDescription>& sources) {
    // An unknown providing source counts as the charger, the same as the desktop reading.
    const bool onAC = !providingSourceType || *providingSourceType == kACPowerType;
    const PowerSourceDescription* battery = internalBattery(sources);
    return PowerSnapshot{onAC, battery != nullptr ? levelOf(*battery) : std::nullopt};
}

} // namespace tarnel
