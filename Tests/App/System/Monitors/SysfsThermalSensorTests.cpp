/*
 * Checks how sysfs-style thermal zones become a ThermalLevel, at three layers. First come the pure
 * functions thermalLevelForZone and thermalLevelForZones over hand-built readings. Next is
 * SysfsThermalSensor reading a temporary tree that writeZone fills with temperature and trip-point
 * files. Last is the sensor inside a live model, where reading is tied to running sessions. The
 * parameter table pins the rules: passive, hot and critical trips set levels, fan-only "active"
 * trips and disabled trips do not, and an unreadable temperature gives no level.
 */
#include "LiveModelConfiguration.h"
#include "Model/AppModel.h"
#include "QtTestLoop.h"
#include "ScratchFolder.h"
#include "System/Monitors/FixedSources.h"
#include "System/Monitors/SysfsThermalSensor.h"
#include "TempTree.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// The name becomes the gtest case name through the lambda closing the instantiation.
struct ZoneCase {
    const char* name;
    ThermalZoneReading zone;
    std::optional<ThermalLevel> expected;
};

class ThermalZoneLevelTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ThermalZoneLevelTest, givesTheLevel) {
    EXPECT_EQ(thermalLevelForZone(GetParam().zone), GetParam().expected);
}

// A laptop zone: throttling at 90 °C, shut down at 105 °C.
ThermalZoneReading laptopZone(long long milliCelsius) {
    // Temperatures are in millidegrees. With a passive trip at 90'000, readings from 80'000 up to
    // 89'999 are fair, 90'000 is serious and 105'000 is critical.
    return {milliCelsius, {{"active", 50'000}, {"passive", 90'000}, {"critical", 105'000}}};
}

// With only a critical trip, the bands sit below it: 95'000 is ten degrees under 105'000 and reads
// serious, 85'000 is twenty under and reads fair. With two passive trips the lower one wins, so
// 75'000 is serious.
INSTANTIATE_TEST_SUITE_P(
    Zones, ThermalZoneLevelTest,
    ::testing::Values(
        ZoneCase{"coolIsNominal", laptopZone(45'000), ThermalLevel::nominal},
        ZoneCase{"aboveAFanTripIsStillNominal", laptopZone(60'000), ThermalLevel::nominal},
        ZoneCase{"tenBelowThrottlingIsFair", laptopZone(80'000), ThermalLevel::fair},
        ZoneCase{"justBelowThrottlingIsFair", laptopZone(89'999), ThermalLevel::fair},
        ZoneCase{"atThrottlingIsSerious", laptopZone(90'000), ThermalLevel::serious},
        ZoneCase{"atCriticalIsCritical", laptopZone(105'000), ThermalLevel::critical},
        ZoneCase{"hotTripCountsAsCritical", {100'000, {{"hot", 100'000}}}, ThermalLevel::critical},
        ZoneCase{"onlyCriticalThrottlesTenBelowIt",
                 {95'000, {{"critical", 105'000}}},
                 ThermalLevel::serious},
        ZoneCase{
            "onlyCriticalFairTwentyBelowIt", {85'000, {{"critical", 105'000}}}, ThermalLevel::fair},
        ZoneCase{"lowestPassiveTripCounts",
                 {75'000, {{"passive", 95'000}, {"passive", 75'000}}},
                 ThermalLevel::serious},
        ZoneCase{"disabledTripsAreIgnored",
                 {20'000, {{"passive", 0}, {"critical", -273'200}}},
                 std::nullopt},
        ZoneCase{"onlyFanTripsGiveNoLevel", {99'000, {{"active", 50'000}}}, std::nullopt},
        ZoneCase{"noTripsGiveNoLevel", {99'000, {}}, std::nullopt},
        ZoneCase{"unreadableTemperatureGivesNoLevel",
                 {std::nullopt, {{"critical", 105'000}}},
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty list reads nominal rather than no level. A zone with no trips adds nothing, and 92'000
// against a 90'000 passive trip makes serious the hottest level.
TEST(ThermalZonesLevelTest, theHottestZoneGivesTheLevelAndNoZoneIsNominal) {
    EXPECT_EQ(thermalLevelForZones({}), ThermalLevel::nominal);
    EXPECT_EQ(thermalLevelForZones({laptopZone(40'000), {99'000, {}}, laptopZone(92'000)}),
              ThermalLevel::serious);
}

class SysfsThermalSensorTest : public ::testing::Test {
protected:
    // Each zone gets a passive trip at 90'000 and a critical one at 105'000. So 40'000 reads
    // nominal, 91'000 serious and 106'000 critical.
    void writeZone(int index, long long milliCelsius) {
        const auto zone = "thermal_zone" + std::to_string(index);
        tree_.write(zone + "/temp", std::to_string(milliCelsius));
        tree_.write(zone + "/type", "x86_pkg_temp");
        tree_.write(zone + "/trip_point_0_type", "passive");
        tree_.write(zone + "/trip_point_0_temp", "90000");
        tree_.write(zone + "/trip_point_1_type", "critical");
        tree_.write(zone + "/trip_point_1_temp", "105000");
    }

    test::TempTree tree_;
};

// The cooling_device0 entry sits beside the zones and must not be taken for one, so exactly two
// zones are read. Zone 1 at 91'000 makes the sensor serious.
TEST_F(SysfsThermalSensorTest, readsTheZonesAndTheirTripPointsFromTheTree) {
    writeZone(0, 40'000);
    writeZone(1, 91'000);
    tree_.write("cooling_device0/cur_state", "3");
    const auto zones = readThermalZones(tree_.root());
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].trips.size(), 2u);
    SysfsThermalSensor sensor(tree_.root());
    EXPECT_EQ(sensor.level(), ThermalLevel::serious);
}

// The construction reading is nominal, so the refreshes at 40'000 and 42'000 announce nothing. The
// later refreshes announce critical, then nominal. Inside the callback, level() already returns
// the new value.
TEST_F(SysfsThermalSensorTest, aReadingAnnouncesOnlyAChangedLevel) {
    writeZone(0, 40'000);
    SysfsThermalSensor sensor(tree_.root());
    std::vector<ThermalLevel> seen;
    sensor.setOnChange([&](ThermalLevel level) {
        EXPECT_EQ(sensor.level(), level);
        seen.push_back(level);
    });
    sensor.refresh();
    writeZone(0, 42'000);
    sensor.refresh();
    writeZone(0, 106'000);
    sensor.refresh();
    writeZone(0, 30'000);
    sensor.refresh();
    EXPECT_EQ(seen, (std::vector<ThermalLevel>{ThermalLevel::critical, ThermalLevel::nominal}));
}

// A garbled temperature gives that zone no level, and a missing root gives no zones; both fall
// back to nominal.
TEST_F(SysfsThermalSensorTest, aMissingOrGarbledTreeReadsNominal) {
    tree_.write("thermal_zone0/temp", "garbage");
    tree_.write("thermal_zone0/trip_point_0_type", "critical");
    tree_.write("thermal_zone0/trip_point_0_temp", "105000");
    EXPECT_EQ(SysfsThermalSensor(tree_.root()).level(), ThermalLevel::nominal);
    EXPECT_EQ(SysfsThermalSensor(tree_.root() / "absent").level(), ThermalLevel::nominal);
}

// The sensor inside the real model, polling a fake tree quickly: the zones are read while a session
// runs and before a start is decided, and left alone otherwise.
class ThermalSensorInModelTest : public SysfsThermalSensorTest {
protected:
    // A 5 ms poll lets runQtLoopUntil see a written temperature within a few loop turns.
    static constexpr std::chrono::milliseconds kQuickPoll{5};

    // Builds the real model over the scratch folder with a fixed desktop power source and the
    // given sensor.
    test::LiveModel liveModel(std::shared_ptr<SysfsThermalSensor> sensor) {
        return test::liveModel(test::liveModelConfiguration(
            folder_.path(), std::make_shared<FixedPowerSource>(PowerSnapshot::desktop), nullptr,
            std::move(sensor)));
    }

    QCoreApplication& application_ = test::qtApplication();
    test::ScratchFolder folder_;
};

// Construction alone makes one reading and starts no polling. start reads again, so the 92'000
// written while idle is already serious. Polling then picks up 106'000. After stop, writes go
// unread and the condition stays critical until refreshReadings reads the tree on demand.
TEST_F(ThermalSensorInModelTest, readsTheZonesOnlyWhileASessionRuns) {
    writeZone(0, 40'000);
    const auto sensor = std::make_shared<SysfsThermalSensor>(tree_.root(), kQuickPoll);
    const auto model = liveModel(sensor);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sensor->isPolling());
    EXPECT_EQ(sensor->readings(), 1);

    // Heat that came while nothing was read is seen by the start itself.
    writeZone(0, 92'000);
    model->start();
    ASSERT_TRUE(model->isActive());
    EXPECT_EQ(model->coordinator().conditions().thermal, ThermalLevel::serious);
    EXPECT_TRUE(sensor->isPolling());
    writeZone(0, 106'000);
    ASSERT_TRUE(test::runQtLoopUntil(
        [&] { return model->coordinator().conditions().thermal == ThermalLevel::critical; }));

    model->stop();
    EXPECT_FALSE(sensor->isPolling());
    const int afterSession = sensor->readings();
    writeZone(0, 40'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(sensor->readings(), afterSession);
    EXPECT_EQ(model->coordinator().conditions().thermal, ThermalLevel::critical);
    // The panel asks for what it shows beside the start.
    model->coordinator().refreshReadings();
    EXPECT_EQ(model->coordinator().conditions().thermal, ThermalLevel::nominal);
}

// A tree with no zones is read once at construction. Neither start, refreshReadings nor stop reads
// it again, and no polling begins.
TEST_F(ThermalSensorInModelTest, aMachineWithoutZonesIsNeverReadAgain) {
    tree_.write("cooling_device0/cur_state", "0");
    const auto sensor = std::make_shared<SysfsThermalSensor>(tree_.root(), kQuickPoll);
    const auto model = liveModel(sensor);
    model->start();
    ASSERT_TRUE(model->isActive());
    EXPECT_FALSE(sensor->isPolling());
    model->coordinator().refreshReadings();
    model->stop();
    EXPECT_EQ(sensor->readings(), 1);
}

} // namespace
} // namespace tarnel
