/*
 * Applies the agent-mode end rule to the tracker's busy state. sessionDidBegin prunes stale
 * tracker entries, leaves a listener in the tracker and takes a first reading. After that, each
 * evaluate and each tracker change calls refresh, which keeps hasSeenWork and idleSince current.
 * The session ends once now reaches idleSince plus the policy's effective grace delay.
 */
#include "EndConditions/AgentEndCondition.h"

#include <utility>

namespace tarnel {

AgentEndCondition::AgentEndCondition(std::shared_ptr<AgentTracker> tracker, AgentPolicy policy,
                                     const WallClock& clock)
    : tracker_(std::move(tracker)), policy_(policy), clock_(clock) {}

AgentEndCondition::~AgentEndCondition() = default;

void AgentEndCondition::sessionDidBegin(Date at) {
    tracker_->pruneStale(at);
    // The lambda captures a weak pointer to self_, not this. If the tracker calls after the
    // condition is gone, lock fails and nothing runs.
    std::weak_ptr<AgentEndCondition*> weakSelf = self_;
    tracker_->setOnChange([weakSelf] {
        if (const auto self = weakSelf.lock()) {
            (*self)->trackerDidChange();
        }
    });
    refresh(at);
}

std::optional<EndReason> AgentEndCondition::evaluate(Date now) {
    refresh(now);
    // Example: idle since 10:00 with a 120-second grace delay gives an end at 10:02, so an
    // evaluate at 10:02 or later returns agentsFinished.
    const auto end = graceEnd(idleSince_.peek());
    if (end && now >= *end) {
        return EndReason::agentsFinished();
    }
    return std::nullopt;
}

std::optional<Date> AgentEndCondition::nextDeadline(Date) {
    return graceEnd(idleSince_.peek());
}

void AgentEndCondition::sessionDidEnd() {
    tracker_->setOnChange(nullptr);
}

AgentEndCondition::Phase AgentEndCondition::phase() const {
    if (isKeptAwake()) {
        return Phase{Phase::Kind::keptAwake};
    }
    if (const auto end = graceEnd(idleSince())) {
        return Phase::finishing(*end);
    }
    return Phase{hasSeenWork() ? Phase::Kind::working : Phase::Kind::waitingForAgents};
}

void AgentEndCondition::keepAwake() {
    // After this, refresh returns at once, so the flag holds for the rest of the session. Clearing
    // idleSince removes any running countdown from phase and nextDeadline.
    isKeptAwake_.set(true);
    idleSince_.set(std::nullopt);
    notifyChange();
}

// The whole rule: the grace delay runs from the first moment, after work was seen, at which no
// agent was busy.
void AgentEndCondition::refresh(Date now) {
    if (isKeptAwake_.peek()) {
        return;
    }
    if (tracker_->hasBusySession(policy_)) {
        hasSeenWork_.set(true);
        idleSince_.set(std::nullopt);
    } else if (hasSeenWork_.peek() && !idleSince_.peek()) {
        idleSince_.set(now);
    }
}

void AgentEndCondition::trackerDidChange() {
    refresh(clock_.now());
    notifyChange();
}

std::optional<Date> AgentEndCondition::graceEnd(const std::optional<Date>& since) const {
    if (since) {
        return *since + Seconds{policy_.effectiveGraceDelay()};
    }
    return std::nullopt;
}

} // namespace tarnel
