/*
 * Supplies the energy policy's defaults, normalizes the low-battery threshold onto the step grid
 * within its range, and converts the policy to and from its JSON form. The threshold is written
 * back exactly as it was read, so a record round-trips unchanged. Only
 * effectiveLowBatteryThreshold sees the normalized value.
 */
#include "Energy/EnergyPolicy.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace tarnel {

namespace {
constexpr int kDefaultLowBatteryThreshold = 20;
constexpr std::string_view kRequiresACPowerKey = "requiresACPower";
constexpr std::string_view kStopsOnLowBatteryKey = "stopsOnLowBattery";
constexpr std::string_view kLowBatteryThresholdKey = "lowBatteryThreshold";
constexpr std::string_view kBatteryTimeLimitKey = "batteryTimeLimit";
} // namespace

EnergyPolicy EnergyPolicy::defaults() {
    return EnergyPolicy{true, true, kDefaultLowBatteryThreshold, std::nullopt};
}

int EnergyPolicy::normalizedThreshold(std::int64_t percent) {
    // In doubles, so that rounding and multiplying a far-out value cannot overflow before the
    // clamp.
    const double step = thresholdStep;
    // Worked: 23 gives 23/5 = 4.6, which rounds to 5 and gives 25. 22 gives 4.4 and 20. 97 rounds
    // to 95 and is then clamped to 80. -3 rounds to -5 and is clamped to 10. An integer never
    // lands exactly halfway between steps of 5, so the way halves round never matters.
    const double rounded = std::round(static_cast<double>(percent) / step) * step;
    const double clamped = std::clamp(rounded, static_cast<double>(thresholdRange.lowerBound),
                                      static_cast<double>(thresholdRange.upperBound));
    return static_cast<int>(clamped);
}

std::expected<OrderedJSON, SessionRecordError> EnergyPolicy::toJSON() const {
    OrderedJSON json = OrderedJSON::object({
        {std::string{kRequiresACPowerKey}, OrderedJSON::boolean(requiresACPower)},
        {std::string{kStopsOnLowBatteryKey}, OrderedJSON::boolean(stopsOnLowBattery)},
        {std::string{kLowBatteryThresholdKey}, OrderedJSON::integer(lowBatteryThreshold)},
    });
    // With no limit the key is left out rather than written as null, and fromJSON reads that back
    // as no limit.
    if (!batteryTimeLimit) {
        return json;
    }
    const auto limit = recordcoding::finiteNumber(batteryTimeLimit->count());
    if (!limit) {
        return std::unexpected(limit.error());
    }
    return json.setting(kBatteryTimeLimitKey, *limit);
}

std::expected<EnergyPolicy, SessionRecordError> EnergyPolicy::fromJSON(const OrderedJSON& json) {
    using namespace recordcoding;
    const auto requiresAC = readBool(presentMember(json, kRequiresACPowerKey));
    const auto stopsOnLow = readBool(presentMember(json, kStopsOnLowBatteryKey));
    const auto threshold = readInteger(presentMember(json, kLowBatteryThresholdKey));
    const OrderedJSON* limitJSON = presentMember(json, kBatteryTimeLimitKey);
    const auto limit = readNumber(limitJSON);
    // limitJSON is null when the member is missing or, as the header states, null. Only a member
    // that is present but not a number fails the policy; the three other members must all read
    // with their types.
    if (!requiresAC || !stopsOnLow || !threshold || (limitJSON != nullptr && !limit)) {
        return std::unexpected(SessionRecordError::malformed);
    }
    const auto batteryTimeLimit = limit ? std::optional<Seconds>{*limit} : std::nullopt;
    return EnergyPolicy{*requiresAC, *stopsOnLow, *threshold, batteryTimeLimit};
}

} // namespace tarnel
