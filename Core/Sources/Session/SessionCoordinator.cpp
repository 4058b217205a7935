/*
 * Runs every input through the session machine, then delivers the machine's events. Monitor
 * callbacks, commands and timer firings update the observable conditions or machine, let the
 * machine decide, and end in deliver. Deliver releases the end condition once no session is
 * active, re-arms the single timer at the earliest deadline, and tells the thermal monitor whether
 * readings are needed. It then passes each event to the handler. Callbacks given out hold the
 * coordinator weakly, so a shared_ptr must own it before any are installed, which create ensures.
 */
#include "Session/SessionCoordinator.h"

#include <utility>

namespace tarnel {

std::shared_ptr<SessionCoordinator> SessionCoordinator::create(SessionSettings settings,
                                                               Calendar calendar,
                                                               Dependencies dependencies,
                                                               HelperStatus helper) {
    // Built with new because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<SessionCoordinator> coordinator(
        new SessionCoordinator(std::move(settings), calendar, std::move(dependencies), helper));
    // Installed only once the shared_ptr owns the object: weak_from_this is empty inside the
    // constructor, so callbacks made there would never reach it.
    coordinator->installMonitorCallbacks();
    return coordinator;
}

// The first conditions come from the monitors' readings at construction, with both lid flags false
// until updateHelper and updateLid report them.
SessionCoordinator::SessionCoordinator(SessionSettings settings, Calendar calendar,
                                       Dependencies dependencies, HelperStatus helper)
    : machine_(SessionMachine(std::move(settings), calendar)),
      conditions_(SessionConditions(dependencies.power->snapshot(), dependencies.thermal->level(),
                                    helper, false, false)),
      clock_(std::move(dependencies.clock)), scheduler_(std::move(dependencies.scheduler)),
      power_(std::move(dependencies.power)), thermal_(std::move(dependencies.thermal)) {}

void SessionCoordinator::installMonitorCallbacks() {
    std::weak_ptr<SessionCoordinator> weakSelf = weak_from_this();
    // A monitor change is stored in the conditions before re-evaluating, so the machine decides on
    // the new reading.
    power_->setOnChange([weakSelf](const PowerSnapshot& snapshot) {
        if (auto self = weakSelf.lock()) {
            self->conditions_.modify(
                [&](SessionConditions& conditions) { conditions.power = snapshot; });
            self->reevaluate();
        }
    });
    thermal_->setOnChange([weakSelf](ThermalLevel level) {
        if (auto self = weakSelf.lock()) {
            self->conditions_.modify(
                [&](SessionConditions& conditions) { conditions.thermal = level; });
            self->reevaluate();
        }
    });
}

std::function<void()> SessionCoordinator::reevaluation() {
    // Held strongly for the length of the call: the callback may end the session and so drop the
    // collaborator that called it, or its owner may drop the coordinator from an event handler.
    return [weakSelf = weak_from_this()] {
        if (auto self = weakSelf.lock()) {
            self->reevaluate();
        }
    };
}

PowerRequirements SessionCoordinator::requirements() const {
    return machine().requirements(conditions());
}

bool SessionCoordinator::canExtend() const {
    return machine().canExtend(now());
}

ClosedLidChecklist SessionCoordinator::closedLidChecklist() const {
    return machine().closedLidChecklist(conditions());
}

std::vector<ActiveGuardrail> SessionCoordinator::activeGuardrails() const {
    return machine().activeGuardrails(conditions());
}

std::optional<StartRefusal> SessionCoordinator::refusal(const SessionOptions& options) const {
    return machine().refusal(options, conditions());
}

ClosedLidStatus SessionCoordinator::closedLidStatus(bool requested) const {
    return machine().closedLidStatus(requested, conditions());
}

std::expected<void, StartRefusal>
SessionCoordinator::start(const SessionPlan& plan, const SessionOptions& options,
                          std::shared_ptr<SessionEndCondition> endCondition) {
    // The re-evaluation after `started` needs the coordinator even if its owner lets go of it in
    // the event callback.
    const auto keepAlive = shared_from_this();
    // Refreshes the thermal reading before deciding; the refresh may itself re-evaluate through
    // the monitor callback.
    refreshReadings();
    const Date now = clock_->now();
    // Asked first so that a refused start does not even notify the machine's observers.
    if (auto refused = machine_.peek().refusal(options, conditions_.peek())) {
        return std::unexpected(*refused);
    }
    auto started = machine_.modify([&](SessionMachine& machine) {
        return machine.start(plan, options, conditions_.peek(), now);
    });
    if (!started) {
        return std::unexpected(started.error());
    }
    // A condition left from an earlier session is detached and told it ended before the new one
    // replaces it.
    if (endCondition_) {
        detachEndCondition();
    }
    endCondition_ = std::move(endCondition);
    // Given a listener that re-evaluates on change, then told the session began at the same
    // instant the machine used.
    if (auto condition = endCondition_) {
        condition->setOnChange(reevaluation());
        condition->sessionDidBegin(now);
    }
    // The start events go out first; the re-evaluation that follows lets guardrails or the new end
    // condition end the session at once if they already apply.
    deliver(*started);
    reevaluate();
    return {};
}

void SessionCoordinator::refreshReadings() {
    thermal_->refresh();
}

void SessionCoordinator::stop(EndReason reason) {
    const Date now = clock_->now();
    deliver(machine_.modify([&](SessionMachine& machine) { return machine.stop(reason, now); }));
}

void SessionCoordinator::extend() {
    const Date now = clock_->now();
    deliver(machine_.modify([&](SessionMachine& machine) { return machine.extend(now); }));
}

void SessionCoordinator::setKeepsDisplayAwake(bool on) {
    machine_.modify([&](SessionMachine& machine) { machine.setKeepsDisplayAwake(on); });
}

std::expected<void, StartRefusal> SessionCoordinator::setClosedLid(bool on) {
    const Date now = clock_->now();
    // Judged on a copy first, so that a refused switch leaves the observers alone.
    SessionMachine trial = machine_.peek();
    auto switched = trial.setClosedLid(on, conditions_.peek(), now);
    if (!switched) {
        return std::unexpected(switched.error());
    }
    // Stored before delivery so that reschedule and the handlers see the switched machine.
    machine_.set(std::move(trial));
    deliver(*switched);
    return {};
}

void SessionCoordinator::updateHelper(HelperStatus status, bool lidSleepDisabled) {
    // Both values are stored before a single re-evaluation sees them together.
    conditions_.modify([&](SessionConditions& conditions) { conditions.helper = status; });
    conditions_.modify(
        [&](SessionConditions& conditions) { conditions.lidSleepDisabled = lidSleepDisabled; });
    reevaluate();
}

void SessionCoordinator::updateLid(bool closedWithoutExternalDisplay) {
    conditions_.modify([&](SessionConditions& conditions) {
        conditions.lidClosedWithoutExternalDisplay = closedWithoutExternalDisplay;
    });
}

void SessionCoordinator::setSettings(SessionSettings settings) {
    machine_.modify([&](SessionMachine& machine) { machine.setSettings(std::move(settings)); });
    reevaluate();
}

void SessionCoordinator::reevaluate() {
    const Date now = clock_->now();
    // The machine's own update runs first, so its events lead the list.
    auto events = machine_.modify(
        [&](SessionMachine& machine) { return machine.update(conditions_.peek(), now); });
    // Consulted only for a running session, through a local copy that stays alive even if evaluate
    // or the stop drops the member.
    if (machine_.peek().state().isActive() && endCondition_) {
        const auto condition = endCondition_;
        if (auto reason = condition->evaluate(now)) {
            auto ended = machine_.modify(
                [&](SessionMachine& machine) { return machine.stop(*reason, now); });
            // Stop events follow the update's, in the order they were decided.
            events.insert(events.end(), ended.begin(), ended.end());
        }
    }
    deliver(events);
}

void SessionCoordinator::deliver(const SessionEvents& events) {
    // The event callback may drop the owner's last reference; the remaining events still go out.
    const auto keepAlive = shared_from_this();
    // Checked on every delivery, so whichever call ended the session, the end condition is
    // released before the timer is re-armed.
    if (!machine_.peek().state().isActive() && endCondition_) {
        detachEndCondition();
    }
    reschedule();
    // Heat matters only to a running session; outside one a polling monitor rests.
    thermal_->setNeeded(machine_.peek().state().isActive());
    for (const auto& event : events) {
        // Copied: the handler may replace itself, or stop the session from inside.
        if (auto handler = onEvent_) {
            handler(event);
        }
    }
}

void SessionCoordinator::detachEndCondition() {
    // Kept until it has been told: clearing its listener may be what releases the last reference.
    const auto condition = std::exchange(endCondition_, nullptr);
    // The listener goes first, so nothing that sessionDidEnd triggers can re-evaluate through it.
    condition->setOnChange(nullptr);
    condition->sessionDidEnd();
}

void SessionCoordinator::reschedule() {
    // At most one timer is armed: the previous one is cancelled even when no new deadline follows.
    if (auto armed = std::exchange(pendingDeadline_, nullptr)) {
        armed->cancel();
    }
    const Date now = clock_->now();
    auto next = machine_.peek().nextDeadline(conditions_.peek());
    // The earlier deadline wins: a machine deadline at 10:00 and a condition deadline at 09:30 arm
    // the timer for 09:30.
    if (endCondition_) {
        if (auto conditionDeadline = endCondition_->nextDeadline(now)) {
            if (!next || *conditionDeadline < *next) {
                next = conditionDeadline;
            }
        }
    }
    if (next) {
        // The callback holds the coordinator weakly, so a timer that outlives it does nothing.
        pendingDeadline_ = scheduler_->schedule(*next, reevaluation());
    }
}

} // namespace tarnel
