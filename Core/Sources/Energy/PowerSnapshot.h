// One reading of the power source: on the charger or not, and the internal battery's charge when
// the battery reports it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnel {

// One value of a power source's description, as the platform hands it over.
using PowerSourceValue = std::variant<std::string, std::int64_t, double, bool>;
// The description of one power source: its keys ("Type", "Current Capacity", ...) and values.
using PowerSourceDescription = std::map<std::string, PowerSourceValue>;

struct PowerSnapshot {
    PowerSnapshot(bool isOnACPower, std::optional<int> batteryLevel)
        : isOnACPower(isOnACPower), batteryLevel(batteryLevel) {}

    // The reading when the platform gives no power-source information: on AC, no battery.
    static const PowerSnapshot desktop;

    // Builds a reading from the source that powers the machine now (absent when unknown) and the
    // descriptions of the individual sources, in the platform's order.
    static PowerSnapshot fromPowerSources(const std::optional<std::string>& providingSourceType,
                                          const std::vector<PowerSourceDescription>& sources);

    bool isOnBattery() const { return !isOnACPower; }

    // True on the charger, and on a machine without a battery.
    bool isOnACPower;
    // Percent 0 to 100; absent without an internal battery or when it reports no capacities.
    std::optional<int> batteryLevel;

    bool operator==(const PowerSnapshot&) const = default;
};

inline const PowerSnapshot PowerSnapshot::desktop{true, std::nullopt};

} // namespace tarnel
