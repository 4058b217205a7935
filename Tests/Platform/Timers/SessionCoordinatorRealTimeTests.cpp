// The coordinator on the real wall clock and real timerfd deadlines, for a short stretch of real
// time. Timer plans last at least a minute, so the deadline here is a short battery time limit,
// which the coordinator arms through the same single timer.
#include "FakeMonitors.h"
#include "PollLoop.h"
#include "RecordingLogger.h"
#include "Scheduling/SystemClock.h"
#include "Session/SessionCoordinator.h"
#include "Timers/TimerfdDeadlineScheduler.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;

constexpr Seconds kBatteryTimeLimit{1.5};
constexpr auto kRealTimePatience = 10s;

TEST(SessionCoordinatorRealTimeTest, timerSessionOnBatteryEndsOnTimeAtItsBatteryTimeLimit) {
    PollLoop loop;
    test::RecordingLogger logger;
    auto clock = std::make_shared<SystemClock>();
    auto scheduler = std::make_shared<TimerfdDeadlineScheduler>(loop, logger);
    auto power = std::make_shared<test::FakePowerSourceMonitor>(PowerSnapshot{false, 90});
    auto thermal = std::make_shared<test::FakeThermalMonitor>();
    auto settings = SessionSettings::defaults();
    settings.energy.requiresACPower = false;
    settings.energy.batteryTimeLimit = kBatteryTimeLimit;
    auto coordinator = SessionCoordinator::create(settings, Calendar::current(),
                                                  {clock, scheduler, power, thermal},
                                                  HelperStatus::notInstalled());
    std::optional<SessionEnd> end;
    Date endedAt{};
    coordinator->setOnEvent([&](const SessionEvent& event) {
        if (const auto* ended = event.as<SessionEvent::Ended>()) {
            end = ended->end;
            endedAt = clock->now();
        }
    });

    ASSERT_TRUE(coordinator->start(SessionPlan::timer(Seconds{3600}), SessionOptions{false, false})
                    .has_value());
    const Date startedAt = coordinator->state().activeSession()->startedAt;
    ASSERT_TRUE(loop.runUntil([&] { return end.has_value(); }, kRealTimePatience));

    EXPECT_EQ(end->reason, EndReason::batteryTimeLimit());
    EXPECT_GE(end->date, startedAt + kBatteryTimeLimit);
    EXPECT_LT(endedAt, startedAt + kBatteryTimeLimit + Seconds{5});
    EXPECT_FALSE(coordinator->state().isActive());
    EXPECT_TRUE(logger.lines.empty());
}

} // namespace
} // namespace tarnel
