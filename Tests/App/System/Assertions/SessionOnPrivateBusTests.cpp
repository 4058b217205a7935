// The session engine with the real monitors and inhibitors on a private bus: a session takes
// exactly the expected inhibitions, gives them all back when it ends, and ends when the machine is
// about to sleep or the charger is unplugged.
#include "DesktopServiceMocks.h"
#include "FakeContinuousTimer.h"
#include "FakeDeadlineScheduler.h"
#include "ManualClock.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "Session/SessionCoordinator.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "System/Assertions/PowerAssertionController.h"
#include "System/Monitors/LogindSleepWatcher.h"
#include "System/Monitors/SysfsThermalSensor.h"
#include "System/Monitors/UPowerLidMonitor.h"
#include "System/Monitors/UPowerPowerSource.h"
#include "TempTree.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DesktopService;
using test::MockSpec;

// The reason carried by the inhibitor identity below; the first test expects logind's idle:sleep
// inhibitor to report exactly this string as its why.
const std::string kName = powerAssertionName("Tarnel");

class SessionOnPrivateBusTest : public ::testing::Test {
protected:
    // Order matters: buildApplication waits for a power snapshot of charging at 80 and for the
    // sleep watcher's delay. So the UPower battery and the logind mock must already be on the bus
    // before it runs.
    void SetUp() override {
        auto started = test::PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        // The lid starts open, so the lid monitor handed to the controller reads as not closed.
        auto upower = bus_->startMock(MockSpec::upower(R"({"LidIsClosed": false})"));
        ASSERT_TRUE(upower) << upower.error();
        upower_ = *upower;
        ASSERT_TRUE(upower_->call("org.freedesktop.DBus.Mock", "AddChargingBattery",
                                  {"BAT0", "Battery", 80.0, qlonglong(600)}));
        // The display device's percentage is set as well, so the snapshot awaited in
        // buildApplication can reach exactly 80.
        ASSERT_TRUE(upower_->setProperty("org.freedesktop.UPower.Device", "Percentage", 80.0,
                                         "/org/freedesktop/UPower/devices/DisplayDevice"));
        auto logind = bus_->startMock(MockSpec::logind());
        ASSERT_TRUE(logind) << logind.error();
        logind_ = *logind;
        // The portal takes the session-side inhibitions; portalFlags reads its Inhibit and Close
        // calls to tell which are still open.
        portal_ = test::startDesktopService(*bus_, DesktopService::portal);
        ASSERT_NE(portal_, nullptr);
        buildApplication();
    }

    // What the application's wiring does: monitors into the engine, its requirements into the
    // controller, coming sleep into a stop.
    void buildApplication() {
        const auto session = bus_->connect(BusKind::session);
        const auto system = bus_->connect(BusKind::system);
        power_ = std::make_shared<UPowerPowerSource>(system);
        // Waits until the power source has read the mock, so the coordinator built below starts
        // from a charging machine at 80 rather than an unknown state.
        ASSERT_TRUE(test::runQtLoopUntil([&] {
            return power_->snapshot() == PowerSnapshot{true, 80};
        }));
        thermal_ = std::make_shared<SysfsThermalSensor>(tree_.root());
        lid_ = std::make_unique<UPowerLidMonitor>(system, DrmDisplays(tree_.root()));
        display_ = std::make_unique<DesktopDisplayPower>(session, "/nonexistent/xset");
        const InhibitorIdentity identity{"Tarnel", QString::fromStdString(kName)};
        auto inhibitors = desktopInhibitors(session, system, identity);
        // The lid is read through a lambda at each call, so the controller sees the monitor's
        // current state rather than a copy.
        controller_ = std::make_unique<PowerAssertionController>(
            std::move(inhibitors), *display_, timer_, [this] { return lid_->isLidClosed(); },
            logger_);
        coordinator_ = SessionCoordinator::create(SessionSettings::defaults(), Calendar::current(),
                                                  {std::make_shared<test::ManualClock>(),
                                                   std::make_shared<test::FakeDeadlineScheduler>(),
                                                   power_, thermal_},
                                                  HelperStatus::notInstalled());
        // Every event re-applies the requirements. An end (user stop, coming sleep or charger
        // unplugged) therefore releases the inhibitions through the same path that took them. Each
        // end's reason is recorded in order for the tests to compare.
        coordinator_->setOnEvent([this](const SessionEvent& event) {
            if (const auto* ended = event.as<SessionEvent::Ended>()) {
                ends_.push_back(ended->end.reason);
            }
            controller_->apply(coordinator_->requirements());
        });
        // The watcher holds logind's sleep delay, the sleep/delay entry every baseline expects.
        // When logind announces sleep, it stops the session with the system-sleep reason.
        sleepWatcher_ = std::make_unique<LogindSleepWatcher>(
            system, "Tarnel", "Ending the session before the computer sleeps", logger_,
            [this] { coordinator_->stop(EndReason::systemSleep()); });
        // Without this wait, holdsOnlyTheSleepDelay could fail before any session starts, because
        // the delay would not yet be taken.
        ASSERT_TRUE(test::runQtLoopUntil([&] { return sleepWatcher_->holdsDelay(); }));
    }

    void startSession() {
        ASSERT_TRUE(
            coordinator_->start(SessionPlan::timer(Seconds{3600}), SessionOptions{true, false})
                .has_value());
        // Requirements are applied right after a successful start, so the test does not rely on an
        // event to take the inhibitions.
        controller_->apply(coordinator_->requirements());
    }

    // The portal's open inhibitions by flags, and logind's by what they block.
    std::multiset<unsigned> portalFlags() {
        // An Inhibit call counts as still open until Close has been called on the request path
        // built from the handle_token in its options, the third argument. Its flags are the second
        // argument. A multiset keeps a duplicated inhibition visible.
        std::multiset<unsigned> flags;
        for (const auto& call :
             portal_->methodCalls("Inhibit").value_or(std::vector<test::MockCall>{})) {
            const auto token =
                qdbus_cast<QVariantMap>(call.args.value(2)).value("handle_token").toString();
            if (test::callCount(*portal_, "Close", test::portalRequestPath(token)) == 0) {
                flags.insert(call.args.value(1).toUInt());
            }
        }
        return flags;
    }
    std::multiset<std::string> logindBlocks() {
        std::multiset<std::string> blocks;
        for (const auto& inhibitor : test::logindInhibitors(*logind_)) {
            blocks.insert((inhibitor.what + "/" + inhibitor.mode).toStdString());
        }
        return blocks;
    }

    // A running session must hold exactly the portal inhibitions 4 and 8, logind's idle:sleep
    // block and the watcher's delay, with nothing missing and nothing extra.
    bool holdsEverything() {
        return portalFlags() == std::multiset<unsigned>{4, 8} &&
               logindBlocks() == std::multiset<std::string>{"idle:sleep/block", "sleep/delay"};
    }
    // The state without a session: no portal inhibition open, and only the watcher's delay on
    // logind.
    bool holdsOnlyTheSleepDelay() {
        return portalFlags().empty() && logindBlocks() == std::multiset<std::string>{"sleep/delay"};
    }

    std::unique_ptr<test::PrivateBus> bus_;
    test::DBusMock* upower_ = nullptr;
    test::DBusMock* logind_ = nullptr;
    test::DBusMock* portal_ = nullptr;
    test::TempTree tree_;
    test::FakeContinuousTimer timer_;
    test::RecordingLogger logger_;
    std::shared_ptr<UPowerPowerSource> power_;
    std::shared_ptr<SysfsThermalSensor> thermal_;
    std::unique_ptr<UPowerLidMonitor> lid_;
    std::unique_ptr<DesktopDisplayPower> display_;
    std::unique_ptr<PowerAssertionController> controller_;
    std::shared_ptr<SessionCoordinator> coordinator_;
    std::unique_ptr<LogindSleepWatcher> sleepWatcher_;
    std::vector<EndReason> ends_;
};

// Also checks that a clean start and user stop log nothing, and that exactly one end is reported.
TEST_F(SessionOnPrivateBusTest, aSessionHoldsExactlyItsInhibitionsUntilItEnds) {
    ASSERT_TRUE(holdsOnlyTheSleepDelay());
    startSession();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return holdsEverything(); }));
    const auto listed = test::logindInhibitors(*logind_);
    for (const auto& inhibitor : listed) {
        if (inhibitor.what == "idle:sleep") {
            EXPECT_EQ(inhibitor.why.toStdString(), kName);
        }
    }
    coordinator_->stop(EndReason::stoppedByUser());
    EXPECT_TRUE(test::runQtLoopUntil([&] { return holdsOnlyTheSleepDelay(); }));
    EXPECT_EQ(ends_, (std::vector<EndReason>{EndReason::stoppedByUser()}));
    EXPECT_TRUE(logger_.lines.empty());
}

// After PrepareForSleep(true) even the delay disappears, since the session has already ended.
// PrepareForSleep(false) then brings the delay back for the next sleep.
TEST_F(SessionOnPrivateBusTest, theMachineGoingToSleepEndsTheSessionBeforeTheDelayIsLetGo) {
    startSession();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return holdsEverything(); }));
    ASSERT_TRUE(
        logind_->emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b", {true}));
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !ends_.empty(); }));
    EXPECT_EQ(ends_, (std::vector<EndReason>{EndReason::systemSleep()}));
    EXPECT_TRUE(
        test::runQtLoopUntil([&] { return portalFlags().empty() && logindBlocks().empty(); }));
    ASSERT_TRUE(
        logind_->emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b", {false}));
    EXPECT_TRUE(test::runQtLoopUntil([&] { return holdsOnlyTheSleepDelay(); }));
}

TEST_F(SessionOnPrivateBusTest, unpluggingTheChargerEndsTheSessionAndReleasesEverything) {
    startSession();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return holdsEverything(); }));
    // UPower switching to battery is what the engine treats as the charger being disconnected.
    ASSERT_TRUE(upower_->setProperty("org.freedesktop.UPower", "OnBattery", true));
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !ends_.empty(); }));
    EXPECT_EQ(ends_, (std::vector<EndReason>{EndReason::chargerDisconnected()}));
    EXPECT_TRUE(test::runQtLoopUntil([&] { return holdsOnlyTheSleepDelay(); }));
}

} // namespace
} // namespace tarnel
