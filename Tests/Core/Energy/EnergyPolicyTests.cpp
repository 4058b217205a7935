/*
 * Checks how EnergyPolicy turns a stored low-battery percentage into the threshold it acts on, and
 * what defaults() holds.
 */
#include "Energy/EnergyPolicy.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace tarnel {
namespace {

TEST(EnergyPolicyTest, NormalizedThresholdRoundsToFivesWithinTheRange) {
    struct Case {
        std::int64_t percent;
        int expected;
    };
    // Each case expects the nearest multiple of five, held to 10 through 80. So 23 goes up to 25
    // and 22 down to 20, 7 and -20 rise to 10, and 95 and 500 fall to 80. The int and int64
    // extremes land on a bound rather than wrapping.
    const Case cases[] = {
        {22, 20},
        {23, 25},
        {12, 10},
        {13, 15},
        {7, 10},
        {77, 75},
        {78, 80},
        {95, 80},
        {-20, 10},
        {20, 20},
        {3, 10},
        {500, 80},
        {std::numeric_limits<int>::max(), 80},
        {std::numeric_limits<int>::min(), 10},
        {std::numeric_limits<std::int64_t>::max(), 80},
        {std::numeric_limits<std::int64_t>::min(), 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnergyPolicy::normalizedThreshold(c.percent), c.expected) << c.percent;
    }
}

TEST(EnergyPolicyTest, EffectiveThresholdKeepsTheStoredValue) {
    EnergyPolicy policy = EnergyPolicy::defaults();
    policy.lowBatteryThreshold = 3;
    EXPECT_EQ(policy.lowBatteryThreshold, 3);
    // The stored 3 stays as written, and only the effective value is normalized: to 10 here, and
    // to 80 for 500 below.
    EXPECT_EQ(policy.effectiveLowBatteryThreshold(), 10);
    policy.lowBatteryThreshold = 500;
    EXPECT_EQ(policy.effectiveLowBatteryThreshold(), 80);
}

TEST(EnergyPolicyTest, Defaults) {
    const EnergyPolicy policy = EnergyPolicy::defaults();
    EXPECT_TRUE(policy.requiresACPower);
    EXPECT_TRUE(policy.stopsOnLowBattery);
    EXPECT_EQ(policy.lowBatteryThreshold, 20);
    EXPECT_EQ(policy.batteryTimeLimit, std::nullopt);
    // An absent battery time limit is not equal to a limit of zero seconds.
    EXPECT_NE(policy, (EnergyPolicy{true, true, 20, Seconds{0}}));
}

} // namespace
} // namespace tarnel
