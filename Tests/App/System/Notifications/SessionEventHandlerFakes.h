// Stand-ins for the session event handler's neighbours: the central model around a real
// coordinator and forced end action, a recording player and a recording closed-lid hold.
#pragma once

#include "FakeMonitors.h"
#include "System/Notifications/SessionEventHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnel::test {

class FakeSessionEventModel final : public SessionEventModel {
public:
    FakeSessionEventModel(std::shared_ptr<SessionCoordinator> coordinator, ContinuousTimer& timer)
        : coordinator_(std::move(coordinator)), forced_(timer) {}

    bool playsHeatAlarm() const override { return alarmOn; }
    bool skipsForcedActionThisSession() const override { return skips; }
    std::string agentsFinishedTitle() const override { return title; }
    SessionCoordinator& coordinator() override { return *coordinator_; }
    ForcedEndAction& forcedEndAction() override { return forced_; }
    void extend() override { coordinator_->extend(); }

    bool alarmOn = true;
    bool skips = false;
    std::string title = "Codex finished in MyProject";

private:
    std::shared_ptr<SessionCoordinator> coordinator_;
    ForcedEndAction forced_;
};

class CountingPlayer final : public SoundPlaying {
public:
    void play(std::string_view) override { ++plays; }
    int plays = 0;
};

class RecordingRestoreHold final : public ClosedLidRestoreHolding {
public:
    void holdRestore(Seconds duration) override { holds.push_back(duration.count()); }
    std::vector<double> holds;
};

// A coordinator on the given hand-driven clock and scheduler, on the charger at nominal heat.
template <class Clock, class Scheduler>
std::shared_ptr<SessionCoordinator> makeTestCoordinator(Clock& clock, Scheduler& scheduler) {
    auto borrowedClock = std::shared_ptr<Clock>(&clock, [](Clock*) {});
    auto borrowedScheduler = std::shared_ptr<Scheduler>(&scheduler, [](Scheduler*) {});
    return SessionCoordinator::create(SessionSettings::defaults(), Calendar::utc(),
                                      {borrowedClock, borrowedScheduler,
                                       std::make_shared<FakePowerSourceMonitor>(),
                                       std::make_shared<FakeThermalMonitor>()},
                                      HelperStatus::notInstalled());
}

} // namespace tarnel::test
