/*
 * Checks how raw integers map to ThermalLevel and that its values order from nominal to critical.
 */
#include "Energy/ThermalLevel.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

TEST(ThermalLevelTest, RawValuesZeroToThreeOnly) {
    EXPECT_EQ(thermalLevelFromRawValue(0), ThermalLevel::nominal);
    EXPECT_EQ(thermalLevelFromRawValue(1), ThermalLevel::fair);
    EXPECT_EQ(thermalLevelFromRawValue(2), ThermalLevel::serious);
    EXPECT_EQ(thermalLevelFromRawValue(3), ThermalLevel::critical);
    // thermalLevelFromRawValue accepts only 0 through 3 and gives nullopt for anything else, the
    // smallest int64 included.
    EXPECT_EQ(thermalLevelFromRawValue(4), std::nullopt);
    EXPECT_EQ(thermalLevelFromRawValue(-1), std::nullopt);
    EXPECT_EQ(thermalLevelFromRawValue(INT64_MIN), std::nullopt);
}

TEST(ThermalLevelTest, UnknownProcessThermalStatesCountAsSerious) {
    EXPECT_EQ(thermalLevelFromProcessThermalState(0), ThermalLevel::nominal);
    EXPECT_EQ(thermalLevelFromProcessThermalState(3), ThermalLevel::critical);
    // Unlike the raw mapping, a process thermal state outside the known range is never dropped: 7
    // and -1 both read as serious.
    EXPECT_EQ(thermalLevelFromProcessThermalState(7), ThermalLevel::serious);
    EXPECT_EQ(thermalLevelFromProcessThermalState(-1), ThermalLevel::serious);
}

TEST(ThermalLevelTest, OrderedByRawValue) {
    EXPECT_LT(ThermalLevel::nominal, ThermalLevel::fair);
    EXPECT_LT(ThermalLevel::fair, ThermalLevel::serious);
    EXPECT_LT(ThermalLevel::serious, ThermalLevel::critical);
    // allThermalLevels starts at nominal and holds nothing above critical.
    for (ThermalLevel level : allThermalLevels) {
        EXPECT_LE(level, ThermalLevel::critical);
    }
    EXPECT_EQ(allThermalLevels.front(), ThermalLevel::nominal);
}

} // namespace
} // namespace tarnel
