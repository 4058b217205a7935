/*
 * Checks how PowerSnapshot::fromPowerSources reads the providing-source type together with a list
 * of source descriptions. The type string alone decides AC against battery. The level comes from
 * the first description whose Type is the string InternalBattery. With nothing known the reading
 * is the desktop one, and an absent level stays distinct from a level of zero.
 */
#include "Energy/PowerSnapshot.h"

#include <gtest/gtest.h>
#include <string>

namespace tarnel {
namespace {

// Builds an InternalBattery description from capacities of any value kind, so tests can also feed
// strings, doubles and booleans.
PowerSourceDescription battery(PowerSourceValue current, PowerSourceValue maximum) {
    return {{"Type", std::string{"InternalBattery"}},
            {"Current Capacity", current},
            {"Max Capacity", maximum}};
}

PowerSourceDescription capacities(std::int64_t current, std::int64_t maximum) {
    return battery(current, maximum);
}

TEST(PowerSnapshotTest, NoInformationIsTheDesktopReading) {
    const PowerSnapshot snapshot = PowerSnapshot::fromPowerSources(std::nullopt, {});
    EXPECT_EQ(snapshot, PowerSnapshot::desktop);
    EXPECT_TRUE(snapshot.isOnACPower);
    EXPECT_FALSE(snapshot.isOnBattery());
    EXPECT_EQ(snapshot.batteryLevel, std::nullopt);
}

TEST(PowerSnapshotTest, ProvidingTypeAloneDecidesTheCharger) {
    struct Case {
        std::optional<std::string> providing;
        bool onAC;
    };
    // Only an absent type or exactly "AC Power" reads as AC. Other letter case, another source
    // name and the empty string all read as battery, and the level of 57 is taken either way.
    const Case cases[] = {
        {std::nullopt, true}, {"AC Power", true},  {"Battery Power", false},
        {"UPS Power", false}, {"ac power", false}, {"", false},
    };
    for (const Case& c : cases) {
        const PowerSnapshot snapshot =
            PowerSnapshot::fromPowerSources(c.providing, {capacities(57, 100)});
        EXPECT_EQ(snapshot.isOnACPower, c.onAC) << c.providing.value_or("(absent)");
        EXPECT_EQ(snapshot.isOnBattery(), !c.onAC);
        EXPECT_EQ(snapshot.batteryLevel, 57);
    }
    EXPECT_FALSE(PowerSnapshot::fromPowerSources("Battery Power", {}).isOnACPower);
}

TEST(PowerSnapshotTest, BatteryLevelFromCapacities) {
    struct Case {
        std::int64_t current;
        std::int64_t maximum;
        std::optional<int> level;
    };
    // The level is the rounded percentage, held to 0 through 100. For example, 1'234 of 4'321 is
    // 28.56 and gives 29, 1 of 200 is 0.5 and gives 1, and 250 of 200 gives 100. A maximum of zero
    // or below gives no level, and the INT64 rows expect bounded results, never wrapped ones.
    const Case cases[] = {
        {57, 100, 57},
        {1'234, 4'321, 29},
        {1, 200, 1},
        {250, 200, 100},
        {-5, 100, 0},
        {0, 100, 0},
        {1, 0, std::nullopt},
        {1, -100, std::nullopt},
        {INT64_MAX, 1, 100},
        {INT64_MIN, 1, 0},
        {INT64_MAX, INT64_MAX, 100},
    };
    for (const Case& c : cases) {
        const PowerSnapshot snapshot =
            PowerSnapshot::fromPowerSources("AC Power", {capacities(c.current, c.maximum)});
        EXPECT_EQ(snapshot.batteryLevel, c.level) << c.current << "/" << c.maximum;
    }
}

TEST(PowerSnapshotTest, CapacitiesThatAreNotIntegersGiveNoLevel) {
    // A capacity held as a string, a double or a boolean, or a missing Max Capacity, leaves the
    // level absent while the battery reading still holds.
    const std::vector<PowerSourceDescription> sources[] = {
        {battery(std::string{"57"}, std::int64_t{100})},
        {battery(std::int64_t{57}, 100.0)},
        {battery(std::int64_t{57}, true)},
        {{{"Type", std::string{"InternalBattery"}}, {"Current Capacity", std::int64_t{57}}}},
    };
    for (const auto& list : sources) {
        const PowerSnapshot snapshot = PowerSnapshot::fromPowerSources("Battery Power", list);
        EXPECT_EQ(snapshot.batteryLevel, std::nullopt);
        EXPECT_FALSE(snapshot.isOnACPower);
    }
}

// The UPS entry, a Type that is a number and a missing Type are all passed over. Of the two
// internal batteries, the earlier one, at 57, wins over 90.
TEST(PowerSnapshotTest, FirstInternalBatteryCountsAndOtherSourcesArePassedOver) {
    PowerSourceDescription ups{{"Type", std::string{"UPS"}},
                               {"Current Capacity", std::int64_t{10}},
                               {"Max Capacity", std::int64_t{100}}};
    PowerSourceDescription numericType = capacities(20, 100);
    numericType["Type"] = std::int64_t{1};
    PowerSourceDescription untyped = capacities(30, 100);
    untyped.erase("Type");
    const PowerSnapshot snapshot = PowerSnapshot::fromPowerSources(
        "AC Power", {ups, numericType, untyped, capacities(57, 100), capacities(90, 100)});
    EXPECT_EQ(snapshot.batteryLevel, 57);
}

TEST(PowerSnapshotTest, AbsentLevelDiffersFromZero) {
    EXPECT_NE((PowerSnapshot{false, std::nullopt}), (PowerSnapshot{false, 0}));
    EXPECT_EQ((PowerSnapshot{false, 0}), (PowerSnapshot{false, 0}));
    EXPECT_NE((PowerSnapshot{true, 0}), (PowerSnapshot{false, 0}));
}

} // namespace
} // namespace tarnel
