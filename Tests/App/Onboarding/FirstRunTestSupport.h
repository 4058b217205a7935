// The central model on fakes for the first-run tests: preferences in memory (counting writes), a
// login registration that can refuse, and a closed-lid controller whose setup finishes when the
// test says so. The Qt Quick application runs on its own X server for every test of the suite, so
// that the window tests and the adapter tests share one application object.
#pragma once

#include "FakeClosedLid.h"
#include "FakeContinuousTimer.h"
#include "FakeDeadlineScheduler.h"
#include "FakeLoginRegistration.h"
#include "FakeMonitors.h"
#include "ManualClock.h"
#include "MemoryDefaults.h"
#include "Model/AppModel.h"
#include "QuickTestSupport.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarnel::test {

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
            clock, PreferencesStore(defaults), std::make_shared<FakeContinuousTimer>());
        closedLid = std::make_shared<FakeClosedLid>();
        model->setClosedLidController(closedLid);
    }

    // The closed-lid controller's setup and password prompt answer on a later turn of the loop:
    // here when the test says so.
    void answer(HelperStatus status) { coordinator->updateHelper(status, false); }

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
