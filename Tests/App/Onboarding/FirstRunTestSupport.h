// The central model on fakes for the first-run tests: preferences in memory (counting writes), a
// login registration that can refuse, and a closed-lid controller whose setup finishes when the
// test says so. The Qt Quick application runs on its own X server for every test of the suite, so
// that the window tests and the adapter tests share one application object.
#pragma once

#include "FakeDeadlineScheduler.h"
#include "FakeMonitors.h"
#include "ManualClock.h"
#include "MemoryDefaults.h"
#include "Model/AppModel.h"
#include "QuickTestSupport.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"
#include "System/ClosedLid/ClosedLidControlling.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarnel::test {

class FakeLoginRegistration final : public LoginItemRegistration {
public:
    Status status() const override { return current; }
    std::expected<void, Failure> registerItem() override {
        ++registrations;
        if (refuses) {
            return std::unexpected(Failure::writeFailed);
        }
        current = Status::enabled;
        return {};
    }
    std::expected<void, Failure> unregisterItem() override {
        current = Status::notRegistered;
        return {};
    }

    Status current = Status::notRegistered;
    bool refuses = false;
    int registrations = 0;
};

// Setting up and approving finish only when the test calls `answer`, as the real controller's
// registration and password prompt finish on a later turn of the loop.
class FakeClosedLid final : public ClosedLidControlling {
public:
    explicit FakeClosedLid(SessionCoordinator& coordinator) : coordinator_(coordinator) {}

    void install() override { ++installs; }
    void refreshStatus() override { ++refreshes; }
    void retry() override {}
    void openLoginItemsSettings() override { ++approvalRequests; }
    bool isHelperReady() const override { return false; }
    void sleepNow() override {}
    void shutDown() override {}
    void restoreBeforeQuit(Seconds) override {}
    void holdRestore(Seconds) override {}

    void answer(HelperStatus status) { coordinator_.updateHelper(status, false); }

    int installs = 0;
    int refreshes = 0;
    int approvalRequests = 0;

private:
    SessionCoordinator& coordinator_;
};

// A continuous timer that never fires: the model only makes the forced end action with it.
class IdleContinuousTimer final : public ContinuousTimer {
public:
    std::shared_ptr<ScheduledDeadline> wait(Seconds, std::function<void()>) override {
        return std::make_shared<Handle>();
    }

private:
    struct Handle final : ScheduledDeadline {
        void cancel() override {}
    };
};

class FirstRunModelTest : public ::testing::Test {
public:
    static constexpr double kStartSeconds = 1'780'000'000;

    void SetUp() override {
        ASSERT_TRUE(ensureQuickApplication());
        coordinator = SessionCoordinator::create(SessionSettings::defaults(), Calendar::utc(),
                                                 {clock, scheduler, power, thermal},
                                                 HelperStatus::notInstalled());
        auto ownedRegistration = std::make_unique<FakeLoginRegistration>();
        registration = ownedRegistration.get();
        auto loginItem = std::make_shared<LoginItem>(std::move(ownedRegistration));
        loginItem->refresh();
        model = std::make_unique<AppModel>(
            coordinator, std::make_shared<AgentTracker>(),
            std::make_shared<AgentIntegration>(folder.path() / "home", folder.path() / "support",
                                               "tarnel-agent", folder.path() / "tarnel-agent",
                                               *clock, logger),
            loginItem, std::make_shared<AppUpdates>(std::make_unique<NoFeedUpdater>(defaults)),
            clock, PreferencesStore(defaults), std::make_shared<IdleContinuousTimer>());
        closedLid = std::make_shared<FakeClosedLid>(*coordinator);
        model->setClosedLidController(closedLid);
    }

    int onboardingWrites() const { return defaults->writesOf("didFinishOnboarding"); }

    ScratchFolder folder;
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(dateFromUnixSeconds(kStartSeconds));
    std::shared_ptr<FakeDeadlineScheduler> scheduler = std::make_shared<FakeDeadlineScheduler>();
    std::shared_ptr<FakePowerSourceMonitor> power = std::make_shared<FakePowerSourceMonitor>();
    std::shared_ptr<FakeThermalMonitor> thermal = std::make_shared<FakeThermalMonitor>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    RecordingLogger logger;
    std::shared_ptr<SessionCoordinator> coordinator;
    FakeLoginRegistration* registration = nullptr;
    std::shared_ptr<FakeClosedLid> closedLid;
    std::unique_ptr<AppModel> model;
};

} // namespace tarnel::test
