/*
 * Checks UPowerLidMonitor, which combines UPower's lid properties from a mock on a private bus
 * with a fake DRM connector tree read through DrmDisplays. The result is whether the lid is closed
 * with no external display in use. The connector-name helpers are checked first on bare folder
 * names. A parameter table then builds one tree and one mock per case, and two more tests drive
 * changes from the tree through refresh and from UPower through a property change, counting
 * announcements made via setOnChange.
 */
#include "PrivateBus.h"
#include "QtTestLoop.h"
#include "System/Monitors/UPowerLidMonitor.h"
#include "TempTree.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::MockSpec;
using test::PrivateBus;

struct ConnectorNameCase {
    const char* name;
    const char* folder;
    std::optional<std::string> type;
    bool builtIn;
};

class DrmConnectorNameTest : public ::testing::TestWithParam<ConnectorNameCase> {};

// The type is the text between the card prefix and the trailing index, so "card0-HDMI-A-1" gives
// "HDMI-A". Folders without a connector part give nullopt and are never built in.
TEST_P(DrmConnectorNameTest, givesTheTypeAndWhetherItIsBuiltIn) {
    const auto type = drmConnectorType(GetParam().folder);
    EXPECT_EQ(type, GetParam().type);
    EXPECT_EQ(type && isBuiltInConnectorType(*type), GetParam().builtIn);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DrmConnectorNameTest,
    ::testing::Values(ConnectorNameCase{"eDP", "card0-eDP-1", "eDP", true},
                      ConnectorNameCase{"LVDS", "card1-LVDS-1", "LVDS", true},
                      ConnectorNameCase{"DSI", "card0-DSI-2", "DSI", true},
                      ConnectorNameCase{"HDMI", "card0-HDMI-A-1", "HDMI-A", false},
                      ConnectorNameCase{"DisplayPort", "card1-DP-3", "DP", false},
                      ConnectorNameCase{"cardItself", "card0", std::nullopt, false},
                      ConnectorNameCase{"renderNode", "renderD128", std::nullopt, false},
                      ConnectorNameCase{"versionFile", "version", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Lid and displays together; the displays are a fake DRM tree.
struct LidCase {
    const char* name;
    bool lidPresent;
    bool lidClosed;
    // Connector folder, status, "enabled" contents (empty: no such file).
    std::vector<std::tuple<std::string, std::string, std::string>> connectors;
    // Expected value of isClosedWithoutExternalDisplay for this case.
    bool expected;
};

class UPowerLidMonitorCaseTest : public ::testing::TestWithParam<LidCase> {};

// The tree is written before the monitor is built. A true result must be announced; a false one
// must not be announced within 300 ms of loop time. isLidClosed needs the lid both present and
// closed.
TEST_P(UPowerLidMonitorCaseTest, readsClosedWithoutExternalDisplay) {
    const auto& param = GetParam();
    test::TempTree drm;
    for (const auto& [folder, status, enabled] : param.connectors) {
        drm.write(folder + "/status", status);
        if (!enabled.empty()) {
            drm.write(folder + "/enabled", enabled);
        }
    }
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto upower = (*bus)->startMock(MockSpec::upower(
        QStringLiteral(R"({"LidIsPresent": %1, "LidIsClosed": %2})")
            .arg(param.lidPresent ? "true" : "false", param.lidClosed ? "true" : "false")));
    ASSERT_TRUE(upower) << upower.error();
    UPowerLidMonitor monitor((*bus)->connect(BusKind::system), DrmDisplays(drm.root()));
    bool answered = false;
    monitor.setOnChange([&](bool) { answered = true; });
    if (param.expected) {
        EXPECT_TRUE(test::runQtLoopUntil([&] { return answered; }));
    } else {
        test::runQtLoopFor(std::chrono::milliseconds(300));
        EXPECT_FALSE(answered);
    }
    EXPECT_EQ(monitor.isClosedWithoutExternalDisplay(), param.expected);
    EXPECT_EQ(monitor.isLidClosed(), param.lidPresent && param.lidClosed);
}

// An external connector counts only when it is connected and not "disabled", and a missing enabled
// file counts as in use. Built-in panels never count, so a closed lid beside eDP alone still reads
// true.
INSTANTIATE_TEST_SUITE_P(
    Cases, UPowerLidMonitorCaseTest,
    ::testing::Values(LidCase{"closedWithNoDisplayAtAll", true, true, {}, true},
                      LidCase{"closedWithOnlyTheBuiltInPanel",
                              true,
                              true,
                              {{"card0-eDP-1", "connected", "enabled"}},
                              true},
                      LidCase{"closedWithAnExternalDisplay",
                              true,
                              true,
                              {{"card0-eDP-1", "connected", "disabled"},
                               {"card0-HDMI-A-1", "connected", ""}},
                              false},
                      LidCase{"closedWithExternalDisplaySwitchedOff",
                              true,
                              true,
                              {{"card0-DP-1", "connected", "disabled"}},
                              true},
                      LidCase{"closedWithExternalPortEmpty",
                              true,
                              true,
                              {{"card0-DP-1", "disconnected", "disabled"}},
                              true},
                      LidCase{"openIsFalse", true, false, {}, false},
                      LidCase{"noLidIsFalse", false, true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The connected HDMI output keeps the result false, and nothing is announced. After unplugging,
// the first refresh announces true; the second finds the same value and stays silent.
TEST(UPowerLidMonitorTest, unpluggingTheExternalDisplayWithTheLidShutIsAnnouncedOnce) {
    test::TempTree drm;
    drm.write("card0-eDP-1/status", "connected");
    drm.write("card0-HDMI-A-1/status", "connected");
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto upower = (*bus)->startMock(MockSpec::upower(R"({"LidIsClosed": true})"));
    ASSERT_TRUE(upower) << upower.error();
    UPowerLidMonitor monitor((*bus)->connect(BusKind::system), DrmDisplays(drm.root()));
    std::vector<bool> seen;
    monitor.setOnChange([&](bool value) {
        EXPECT_EQ(monitor.isClosedWithoutExternalDisplay(), value);
        seen.push_back(value);
    });
    test::runQtLoopFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(seen.empty());

    drm.write("card0-HDMI-A-1/status", "disconnected");
    monitor.refresh();
    monitor.refresh();
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

// The listener is set only after the initial true has settled, so the one recorded value comes
// from the LidIsClosed property change.
TEST(UPowerLidMonitorTest, openingTheLidIsAnnouncedFromUPowersChange) {
    test::TempTree drm;
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto upower = (*bus)->startMock(MockSpec::upower(R"({"LidIsClosed": true})"));
    ASSERT_TRUE(upower) << upower.error();
    UPowerLidMonitor monitor((*bus)->connect(BusKind::system), DrmDisplays(drm.root()));
    ASSERT_TRUE(test::runQtLoopUntil([&] { return monitor.isClosedWithoutExternalDisplay(); }));
    std::vector<bool> seen;
    monitor.setOnChange([&](bool value) { seen.push_back(value); });
    ASSERT_TRUE((*upower)->setProperty("org.freedesktop.UPower", "LidIsClosed", false));
    EXPECT_TRUE(test::runQtLoopUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_FALSE(monitor.isLidClosed());
}

} // namespace
} // namespace tarnel
