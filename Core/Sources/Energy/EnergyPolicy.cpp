#include "Energy/EnergyPolicy.h"

#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {
constexpr int kDefaultLowBatteryThreshold = 20;
}

EnergyPolicy EnergyPolicy::defaults() {
    return EnergyPolicy{true, true, kDefaultLowBatteryThreshold, std::nullopt};
}

int EnergyPolicy::normalizedThreshold(std::int64_t percent) {
    // In doubles, so that rounding and multiplying a far-out value cannot overflow before the
    // clamp.
    const double step = thresholdStep;
    const double rounded = std::round(static_cast<double>(percent) / step) * step;
    const double clamped = std::clamp(rounded, static_cast<double>(thresholdRange.lowerBound),
                                      static_cast<double>(thresholdRange.upperBound));
    return static_cast<int>(clamped);
}

} // namespace tarnel
