// How hot the machine runs, in four ordered levels; serious and critical count as too hot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarnel {

enum class ThermalLevel : int { nominal = 0, fair = 1, serious = 2, critical = 3 };

inline constexpr std::array<ThermalLevel, 4> allThermalLevels{
    ThermalLevel::nominal, ThermalLevel::fair, ThermalLevel::serious, ThermalLevel::critical};

// 0 to 3 give a level; any other value gives none.
std::optional<ThermalLevel> thermalLevelFromRawValue(std::int64_t raw);

// The process thermal state's four known values (0 to 3) give the level of the same name; any
// other value gives `serious`, so an unknown state is treated as hot.
ThermalLevel thermalLevelFromProcessThermalState(std::int64_t state);

} // namespace tarnel
