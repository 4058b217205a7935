/*
 * Checks how UPower state becomes a PowerSnapshot, which pairs whether the charger powers the
 * machine with an optional whole battery percentage. powerSnapshotFromUPower is tried on
 * hand-built readings, where no reading at all gives PowerSnapshot::desktop. UPowerPowerSource is
 * then run against a mock UPower on a private bus. Each test changes the mock's properties or
 * methods, spins the Qt loop until the source's snapshot settles, and counts announcements through
 * setOnChange.
 */
#include "PrivateBus.h"
#include "QtTestLoop.h"
#include "System/Monitors/UPowerPowerSource.h"

#include <QDBusObjectPath>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tarnel {
namespace {

using test::BusKind;
using test::MockSpec;
using test::PrivateBus;

struct ReadingCase {
    const char* name;
    std::optional<UPowerReading> reading;
    PowerSnapshot expected;
};

class UPowerReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(UPowerReadingTest, givesTheSnapshot) {
    EXPECT_EQ(powerSnapshotFromUPower(GetParam().reading), GetParam().expected);
}

// The reading fields are on battery, battery present and display percentage. The charger field is
// the opposite of on battery. Percentages round half away from zero (57.5 gives 58, 57.49 gives
// 57) and are clamped to 0 through 100. NaN, no present battery or an unreadable percentage give
// no level.
INSTANTIATE_TEST_SUITE_P(
    Readings, UPowerReadingTest,
    ::testing::Values(
        ReadingCase{"noUPowerIsADesktop", std::nullopt, PowerSnapshot::desktop},
        ReadingCase{"chargerWithBattery", UPowerReading{false, true, 57.0}, {true, 57}},
        ReadingCase{"onBatteryWithBattery", UPowerReading{true, true, 57.0}, {false, 57}},
        ReadingCase{"halfRoundsAwayFromZero", UPowerReading{true, true, 57.5}, {false, 58}},
        ReadingCase{"belowHalfRoundsDown", UPowerReading{true, true, 57.49}, {false, 57}},
        ReadingCase{"aboveFullIsFull", UPowerReading{false, true, 100.4}, {true, 100}},
        ReadingCase{"negativeIsEmpty", UPowerReading{true, true, -3.0}, {false, 0}},
        ReadingCase{"notANumberHasNoLevel",
                    UPowerReading{true, true, std::numeric_limits<double>::quiet_NaN()},
                    {false, std::nullopt}},
        ReadingCase{
            "noPresentBatteryHasNoLevel", UPowerReading{false, false, 80.0}, {true, std::nullopt}},
        ReadingCase{"unreadableDisplayDeviceHasNoLevel",
                    UPowerReading{true, true, std::nullopt},
                    {false, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

class UPowerPowerSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
    }

    // Failure is recorded with EXPECT because an ASSERT cannot return from a function that returns
    // a reference.
    test::DBusMock& startUPower() {
        auto mock = bus_->startMock(MockSpec::upower());
        EXPECT_TRUE(mock) << mock.error();
        return **mock;
    }

    // A battery that powers the machine, and the display device showing its charge.
    static void addBattery(test::DBusMock& upower, double percent) {
        // Adds a discharging battery BAT0, then sets the display device's percentage to the same
        // value, so both sources agree.
        ASSERT_TRUE(upower.call("org.freedesktop.DBus.Mock", "AddDischargingBattery",
                                {"BAT0", "Battery", percent, qlonglong(3600)}));
        ASSERT_TRUE(upower.setProperty("org.freedesktop.UPower.Device", "Percentage", percent,
                                       "/org/freedesktop/UPower/devices/DisplayDevice"));
    }

    // Waits for the monitor's reading to settle on `expected`.
    static bool settlesOn(const UPowerPowerSource& source, const PowerSnapshot& expected) {
        // runQtLoopUntil spins the loop until the predicate holds and returns whether it did.
        return test::runQtLoopUntil([&] { return source.snapshot() == expected; });
    }

    std::unique_ptr<PrivateBus> bus_;
};

// No mock UPower is started here. After 300 ms the source still reads desktop and has announced
// nothing.
TEST_F(UPowerPowerSourceTest, withoutUPowerTheMachineIsADesktopAndNothingIsAnnounced) {
    UPowerPowerSource source(bus_->connect(BusKind::system));
    int changes = 0;
    source.setOnChange([&](const PowerSnapshot&) { ++changes; });
    test::runQtLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(source.snapshot(), PowerSnapshot::desktop);
    EXPECT_EQ(changes, 0);
}

TEST_F(UPowerPowerSourceTest, readsTheChargerAndTheBatteryAtStart) {
    auto& upower = startUPower();
    ASSERT_TRUE(upower.setProperty("org.freedesktop.UPower", "OnBattery", true));
    addBattery(upower, 64.0);
    UPowerPowerSource source(bus_->connect(BusKind::system));
    EXPECT_TRUE(settlesOn(source, {false, 64}));
}

// The listener is set after the first reading settles, so only the unplug is recorded. The later
// EnergyRate change leaves the snapshot unchanged, and no second announcement follows.
TEST_F(UPowerPowerSourceTest, unpluggingTheChargerIsAnnouncedOnceWithTheNewReading) {
    auto& upower = startUPower();
    addBattery(upower, 80.0);
    UPowerPowerSource source(bus_->connect(BusKind::system));
    ASSERT_TRUE(settlesOn(source, {true, 80}));
    std::vector<PowerSnapshot> seen;
    source.setOnChange([&](const PowerSnapshot& snapshot) {
        // The reading is stored before the listener hears of it.
        EXPECT_EQ(source.snapshot(), snapshot);
        seen.push_back(snapshot);
    });
    ASSERT_TRUE(upower.setProperty("org.freedesktop.UPower", "OnBattery", true));
    ASSERT_TRUE(settlesOn(source, {false, 80}));
    // A change that leaves the reading alone announces nothing.
    ASSERT_TRUE(upower.setProperty("org.freedesktop.UPower.Device", "EnergyRate", 12.5,
                                   "/org/freedesktop/UPower/devices/DisplayDevice"));
    test::runQtLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(seen, (std::vector<PowerSnapshot>{{false, 80}}));
}

// A display percentage with no battery gives no level. Adding BAT0 gives 42, and marking it absent
// removes the level again: two announcements.
TEST_F(UPowerPowerSourceTest, aBatteryThatAppearsOrGoesChangesTheLevel) {
    auto& upower = startUPower();
    ASSERT_TRUE(upower.setProperty("org.freedesktop.UPower.Device", "Percentage", 42.0,
                                   "/org/freedesktop/UPower/devices/DisplayDevice"));
    UPowerPowerSource source(bus_->connect(BusKind::system));
    test::runQtLoopFor(std::chrono::milliseconds(300));
    ASSERT_EQ(source.snapshot(), (PowerSnapshot{true, std::nullopt}));
    int changes = 0;
    source.setOnChange([&](const PowerSnapshot&) { ++changes; });

    addBattery(upower, 42.0);
    ASSERT_TRUE(settlesOn(source, {true, 42}));
    ASSERT_TRUE(upower.setProperty("org.freedesktop.UPower.Device", "IsPresent", false,
                                   "/org/freedesktop/UPower/devices/BAT0"));
    EXPECT_TRUE(settlesOn(source, {true, std::nullopt}));
    EXPECT_EQ(changes, 2);
}

// Killing the mock UPower mid-run makes the source fall back to desktop.
TEST_F(UPowerPowerSourceTest, upowerGoingAwayReadsAsADesktop) {
    auto& upower = startUPower();
    ASSERT_TRUE(upower.setProperty("org.freedesktop.UPower", "OnBattery", true));
    addBattery(upower, 30.0);
    UPowerPowerSource source(bus_->connect(BusKind::system));
    ASSERT_TRUE(settlesOn(source, {false, 30}));
    upower.kill();
    EXPECT_TRUE(settlesOn(source, PowerSnapshot::desktop));
}

} // namespace
} // namespace tarnel
