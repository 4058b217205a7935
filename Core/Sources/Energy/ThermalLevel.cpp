/*
 * Maps raw integers onto thermal levels by comparing each known level's underlying value, so only
 * 0 to 3 match.
 */
#include "Energy/ThermalLevel.h"

namespace tarnel {

std::optional<ThermalLevel> thermalLevelFromRawValue(std::int64_t raw) {
    for (ThermalLevel level : allThermalLevels) {
        if (static_cast<std::int64_t>(level) == raw) {
            return level;
        }
    }
    return std::nullopt;
}

ThermalLevel thermalLevelFromProcessThermalState(std::int64_t state) {
    return thermalLevelFromRawValue(state).value_or(ThermalLevel::serious);
}

} // namespace tarnel
