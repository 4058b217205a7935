// The single decision point of the application: owns the session machine and the current
// conditions, is given the clock, the deadline scheduler and the power and thermal monitors, holds
// the running session's end condition, and after every input lets the machine decide, re-arms its
// one deadline timer and hands the resulting events, in order, to one event callback.
//
// Confined to the main thread. `machine` and `conditions` are observable: whatever is derived from
// them is followed by views and observation loops. Calls made from inside `onEvent` are handled at
// once; the outer delivery then goes on with its remaining events.
#pragma once

#include "Energy/PowerSourceMonitoring.h"
#include "Energy/ThermalMonitoring.h"
#include "Observation/Observable.h"
#include "Session/SessionEndCondition.h"
#include "Session/SessionMachine.h"
#include "Time/DeadlineScheduling.h"
#include "Time/WallClock.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnel {

class SessionCoordinator final : public std::enable_shared_from_this<SessionCoordinator> {
public:
    struct Dependencies {
        std::shared_ptr<WallClock> clock;
        std::shared_ptr<DeadlineScheduling> scheduler;
        std::shared_ptr<PowerSourceMonitoring> power;
        std::shared_ptr<ThermalMonitoring> thermal;
    };
    using EventHandler = std::function<void(const SessionEvent&)>;

    // Idle, with the monitors' current readings; neither re-evaluates nor arms a timer. The
    // callbacks installed in the monitors, the timer and the end condition hold the coordinator
    // weakly and do nothing once it is gone.
    static std::shared_ptr<SessionCoordinator> create(SessionSettings settings, Calendar calendar,
                                                      Dependencies dependencies,
                                                      HelperStatus helper);
    SessionCoordinator(const SessionCoordinator&) = delete;
    SessionCoordinator& operator=(const SessionCoordinator&) = delete;

    // Tracked reads: an observer of anything derived from them is told again when they change.
    const SessionMachine& machine() const { return machine_.get(); }
    const SessionConditions& conditions() const { return conditions_.get(); }

    const SessionState& state() const { return machine().state(); }
    const SessionSettings& settings() const { return machine().settings(); }
    PowerRequirements requirements() const;
    // At the clock's current date, which is not observed.
    bool canExtend() const;
    ClosedLidChecklist closedLidChecklist() const;
    std::vector<ActiveGuardrail> activeGuardrails() const;
    std::optional<StartRefusal> refusal(const SessionOptions& options) const;
    // `requested` is the closed-lid choice used while no session runs.
    ClosedLidStatus closedLidStatus(bool requested) const;
    Date now() const { return clock_->now(); }

    // The one receiver of events; an absent one loses the events of that moment.
    const EventHandler& onEvent() const { return onEvent_; }
    void setOnEvent(EventHandler handler) { onEvent_ = std::move(handler); }

    // Asks the monitors that learn of changes only by reading the system again for a fresh reading,
    // which may re-evaluate; the conditions are then as current as those of a start.
    void refreshReadings();

    // Decided on fresh readings. Refused with no effect at all: the given end condition is neither
    // kept nor told anything.
    std::expected<void, StartRefusal>
    start(const SessionPlan& plan, const SessionOptions& options,
          std::shared_ptr<SessionEndCondition> endCondition = nullptr);
    void stop(EndReason reason);
    void extend();
    // No events; the timer is left alone.
    void setKeepsDisplayAwake(bool on);
    // A refused switch delivers nothing and leaves the timer alone.
    std::expected<void, StartRefusal> setClosedLid(bool on);
    void updateHelper(HelperStatus status, bool lidSleepDisabled);
    // Only what is derived from the conditions changes: no re-evaluation, no event, timer
    // untouched.
    void updateLid(bool closedWithoutExternalDisplay);
    void setSettings(SessionSettings settings);

private:
    SessionCoordinator(SessionSettings settings, Calendar calendar, Dependencies dependencies,
                       HelperStatus helper);
    void installMonitorCallbacks();
    // A callback for a collaborator that re-evaluates while the coordinator exists.
    std::function<void()> reevaluation();

    void reevaluate();
    void deliver(const SessionEvents& events);
    void detachEndCondition();
    void reschedule();

    Observable<SessionMachine> machine_;
    Observable<SessionConditions> conditions_;
    EventHandler onEvent_;
    std::shared_ptr<WallClock> clock_;
    std::shared_ptr<DeadlineScheduling> scheduler_;
    std::shared_ptr<PowerSourceMonitoring> power_;
    std::shared_ptr<ThermalMonitoring> thermal_;
    std::shared_ptr<ScheduledDeadline> pendingDeadline_;
    std::shared_ptr<SessionEndCondition> endCondition_;
};

} // namespace tarnel
